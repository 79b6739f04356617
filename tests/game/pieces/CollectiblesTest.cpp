// Collecting each kind: the bus event, the destruction, the particles, the label, the sound, the
// achievement; and the spin gated by visibility and the game's pause.
#include <gtest/gtest.h>

#include "PiecesFixture.h"
#include "game/pieces/AbstractCollectible.h"
#include "game/pieces/CollectibleLife.h"
#include "game/pieces/CollectibleRotationActivator.h"
#include "game/pieces/CollectibleScore.h"
#include "game/pieces/CollectibleTimeUp.h"
#include "game/pieces/ParticlesPool.h"
#include "game/pieces/PickUpLabel.h"
#include "game/pieces/PickUpLabelsPool.h"

using namespace game;
using namespace pieces_test;

namespace {

// One collectible template and what taking it must leave behind: the name of the pooled burst, the
// label's text and colour, and one sound out of the list. The investor flag says whether the
// achievement moves on by a step.
struct KindCase {
  const char* templatePath;
  const char* layer;
  const char* particles;
  const char* label;
  engine::Color labelColor;
  std::vector<std::string> sounds;  // any one of these
  bool investor;
};

const KindCase kKinds[] = {
    {"Objects/Life", "CollectibleLife", "PickupParticlesPink", "1UP", {1.0f, 95 / 255.0f, 180 / 255.0f, 1.0f},
     {"life-collect"}, false},
    {"Objects/DiamondBlue", "CollectibleScore", "PickupParticlesBlue", "100", {111 / 255.0f, 160 / 255.0f, 1.0f, 1.0f},
     {"score-collect0", "score-collect1"}, true},
    {"Objects/DiamondGreen", "CollectibleScore", "PickupParticlesGreen", "250",
     {93 / 255.0f, 1.0f, 138 / 255.0f, 1.0f}, {"score-collect0", "score-collect1"}, false},
    {"Objects/DiamondRed", "CollectibleScore", "PickupParticlesRed", "500", {1.0f, 79 / 255.0f, 90 / 255.0f, 1.0f},
     {"score-collect0", "score-collect1"}, false},
    {"Objects/TimeUp", "CollectibleTimeUp", "PickupParticlesYellow", "10  SECONDS!",
     {1.0f, 216 / 255.0f, 79 / 255.0f, 1.0f}, {"time-collect"}, false},
};

class Collectibles : public PiecesFixture {};

TEST_F(Collectibles, EachKindAnnouncesItselfVanishesAndLeavesParticlesLabelAndSound) {
  for (const KindCase& k : kKinds) {
    SCOPED_TRACE(k.templatePath);
    engine.StartEmptyScene("Pieces");
    bus.collected.clear();
    Run(0.2f);  // the last case's sound has ended
    // The steps are not set back between the kinds, so the test compares the difference over this
    // one pick-up.
    const int investorBefore = InvestorSteps();
    const engine::Vec3 p(3.0f, 1.0f, -2.0f);
    engine::SceneObject& c = Spawn(k.templatePath, p);
    EXPECT_EQ(c.layerName(), k.layer);
    engine.RunFrame(kFrame);
    // A Ref turns false once its object is destroyed, so the test can ask about the object later
    // without touching a dead pointer.
    engine::Ref<engine::SceneObject> ref(&c);

    // The trigger is called directly, without physics. The event arrives during the call, while
    // the object itself goes only with the next frame.
    c.GetComponent<AbstractCollectible>()->OnTriggerEnter(Ball());
    ASSERT_EQ(bus.collected.size(), 1u);
    EXPECT_EQ(bus.collected[0].get(), &c) << "the payload is the collectible's own object";
    EXPECT_TRUE(ref) << "still there within the frame";
    engine.RunFrame(kFrame);
    EXPECT_FALSE(ref) << "gone after the frame";

    // Each round starts a new scene and with it empty pools, so exactly one burst and one label
    // must be found here.
    std::vector<engine::SceneObject*> particles = Children(ParticlesPool::Instance());
    ASSERT_EQ(particles.size(), 1u);
    EXPECT_EQ(particles[0]->name(), k.particles);
    EXPECT_TRUE(particles[0]->activeInHierarchy());
    EXPECT_NEAR(glm::distance(particles[0]->transform().position(), p), 0.0f, 1e-5f);

    std::vector<engine::SceneObject*> labels = Children(PickUpLabelsPool::Instance());
    ASSERT_EQ(labels.size(), 1u);
    ASSERT_TRUE(labels[0]->activeInHierarchy());
    const PickUpLabel& label = *labels[0]->GetComponent<PickUpLabel>();
    EXPECT_EQ(label.text(), k.label);
    EXPECT_EQ(label.color(), k.labelColor);
    // The label has already risen for a frame, so only x can be compared with the pick-up point; y
    // must be greater.
    EXPECT_NEAR(label.transform().position().x, p.x, 1e-5f);
    EXPECT_GT(label.transform().position().y, p.y) << "rising from where the collectible was";

    ASSERT_EQ(Sounds().size(), 1u);
    // Diamonds may play either of two sounds, so the test accepts any name on the list.
    EXPECT_NE(std::find(k.sounds.begin(), k.sounds.end(), Sounds()[0]), k.sounds.end()) << Sounds()[0];
    EXPECT_EQ(InvestorSteps() - investorBefore, k.investor ? 1 : 0) << "only blue diamonds count";
  }
}

TEST_F(Collectibles, TakenOnceEvenWhenTwoBodiesEnterInOneFrame) {
  engine::SceneObject& c = Spawn("Objects/DiamondBlue", {});
  engine.RunFrame(kFrame);
  auto* collectible = c.GetComponent<AbstractCollectible>();
  collectible->OnTriggerEnter(Ball());
  // The object still exists until the frame ends, so a second body can enter it. The collectible
  // itself has to ignore that call, or event, sound and achievement would all come twice.
  collectible->OnTriggerEnter(engine.CreateObject("Pusher"));
  engine.RunFrame(kFrame);
  EXPECT_EQ(bus.collected.size(), 1u);
  EXPECT_EQ(Sounds().size(), 1u);
  EXPECT_EQ(InvestorSteps(), 1);
}

TEST_F(Collectibles, TimeLabelPutsTwoSpacesBeforeTheWord) {
  engine::SceneObject& c = Spawn("Objects/TimeUp", {});
  auto* timeUp = c.GetComponent<CollectibleTimeUp>();
  // The text is made from the current time value, so changing it on the spawned object must show
  // both in LabelText and on the label taken from the pool.
  timeUp->time = 15;
  EXPECT_EQ(timeUp->LabelText(), "15  SECONDS!");
  timeUp->OnTriggerEnter(Ball());
  EXPECT_EQ(Children(PickUpLabelsPool::Instance())[0]->GetComponent<PickUpLabel>()->text(), "15  SECONDS!");
}

// Turns the forward axis +z by the object's rotation and measures its angle in the xz plane: 0
// when unturned, 90 when it points along +x. The result lies between -180 and 180, so the 50
// degrees expected below are unambiguous.
float YawDegrees(const engine::SceneObject& o) {
  const engine::Vec3 f = o.transform().rotation() * engine::Vec3(0, 0, 1);
  return glm::degrees(std::atan2(f.x, f.z));
}

TEST_F(Collectibles, SpinsOnlyWhileVisibleAndNotPaused) {
  engine::SceneObject& c = Spawn("Objects/Life", {});
  // The activator sits on the child "Model", where visibility is reported, but the yaw is read
  // from the root object, which is the one that has to turn.
  auto* cra = c.transform().Find("Model")->object().GetComponent<CollectibleRotationActivator>();
  ASSERT_NE(cra, nullptr);

  Run(0.5f);
  EXPECT_FLOAT_EQ(YawDegrees(c), 0.0f) << "never on screen: no spin";

  // Visibility is reported by hand here. From then on half a second at 100 degrees a second gives
  // 50.
  cra->OnBecameVisible();
  Run(0.5f);
  EXPECT_NEAR(YawDegrees(c), 50.0f, 0.01f) << "100 degrees a second";

  GameData::gameTimeScale = 0.0f;
  Run(0.5f);
  EXPECT_NEAR(YawDegrees(c), 50.0f, 0.01f) << "paused game: no spin";

  // The game's time scale goes back to 1 before the object leaves the view, so that only the
  // visibility can be what stops the spin in the last step.
  GameData::gameTimeScale = 1.0f;
  cra->OnBecameInvisible();
  Run(0.5f);
  EXPECT_NEAR(YawDegrees(c), 50.0f, 0.01f) << "off screen again: no spin";
}

TEST_F(Collectibles, NeverSeenCanStillBeCollected) {
  engine::SceneObject& c = Spawn("Objects/DiamondGreen", {});
  engine::Ref<engine::SceneObject> ref(&c);
  Run(0.2f);
  // No visibility call has been made for this object, so collecting must not depend on the spin
  // having been switched on.
  c.GetComponent<AbstractCollectible>()->OnTriggerEnter(Ball());
  engine.RunFrame(kFrame);
  // The recorded name is checked because the object itself is gone by now.
  EXPECT_EQ(bus.collectedNames, std::vector<std::string>{"DiamondGreen"});
  EXPECT_FALSE(ref);
}

}  // namespace
