// Floating pick-up labels: the rise, the fade, the return to the pool, and the queue order of reuse.
#include <gtest/gtest.h>

#include "PiecesFixture.h"
#include "game/pieces/PickUpLabel.h"
#include "game/pieces/PickUpLabelsPool.h"

using namespace game;
using namespace pieces_test;

namespace {

// The tests take labels as the game's pool hands them out, with the built-in templates and the 60
// Hz frames of PiecesFixture. Text, colour and place are given at each showing, so one label
// object can serve several showings.
class PickUpLabels : public PiecesFixture {
 protected:
  // Returns a reference to the pooled component itself, not a copy, so a test can follow the label
  // after it went back and compare addresses to see which object was reused.
  PickUpLabel& Show(const std::string& text, const engine::Color& color, const engine::Vec3& at) {
    engine::SceneObject* go = PickUpLabelsPool::Instance().GetFromPool();
    EXPECT_NE(go, nullptr);
    PickUpLabel& label = *go->GetComponent<PickUpLabel>();
    label.Init(text, color, at);
    return label;
  }
};

TEST_F(PickUpLabels, RisesOneAndAHalfUnitsInASecondThenFadesAndGoesBack) {
  const engine::Vec3 start(2.0f, 1.0f, -3.0f);
  const engine::Color orange(1.0f, 0.5f, 0.0f, 1.0f);
  PickUpLabel& label = Show("250", orange, start);
  EXPECT_EQ(label.text(), "250");

  // 0.25 s is 15 frames. At constant speed the label would be about 0.375 up by now, so the bound
  // of 1.2 holds only for a rise that starts fast and slows down.
  Run(0.25f);
  const float early = label.transform().position().y - start.y;
  EXPECT_GT(early, 1.2f) << "eases out: most of the rise comes early";
  EXPECT_LT(early, 1.5f);
  Run(0.25f);
  EXPECT_EQ(label.color(), orange) << "full colour for the first half second";

  Run(0.5f);
  const engine::Vec3 risen = label.transform().position();
  EXPECT_NEAR(risen.y - start.y, PickUpLabel::MOVE_RANGE, 0.005f);
  EXPECT_FLOAT_EQ(risen.x, start.x) << "straight up in world space";
  EXPECT_FLOAT_EQ(risen.z, start.z);
  // The fade runs from 0.5 s to 1.5 s, so alpha is 0.5 at 1 s. One frame changes it by about
  // 0.017, and the tolerance of 0.03 allows for a single frame of lag.
  EXPECT_NEAR(label.color().a, 0.5f, 0.03f) << "half faded at 1 s";
  EXPECT_EQ(engine::Vec3(label.color()), engine::Vec3(orange)) << "only the alpha fades";

  // Now at 1.1 s, past the end of the rise. The position taken here is compared exactly at 1.4 s,
  // while the label is still fading, and the last run goes to 1.55 s, just after the return.
  Run(0.1f);
  const engine::Vec3 ended = label.transform().position();
  EXPECT_NEAR(ended.y - start.y, PickUpLabel::MOVE_RANGE, 0.005f);
  Run(0.3f);
  EXPECT_EQ(label.transform().position(), ended) << "stays where the rise ended";
  EXPECT_TRUE(label.object().activeSelf());
  Run(0.15f);
  EXPECT_FALSE(label.object().activeSelf()) << "back in the pool after about 1.5 s";
  // ASSERT rather than EXPECT, since front() on an empty queue is undefined.
  ASSERT_EQ(PickUpLabelsPool::Instance().availableObjects().size(), 1u);
  EXPECT_EQ(PickUpLabelsPool::Instance().availableObjects().front().get(), &label.object());
}

TEST_F(PickUpLabels, RisesInWorldSpaceUnderARotatedPool) {
  // A quarter turn about x points the pool's own y axis along world z. A rise in the pool's local
  // space would therefore show up in z and leave y at 0.
  PickUpLabelsPool::Instance().transform().SetRotation(glm::angleAxis(glm::radians(90.0f), engine::Vec3(1, 0, 0)));
  PickUpLabel& label = Show("100", engine::Color(1.0f), {0.0f, 0.0f, 0.0f});
  Run(1.0f);
  EXPECT_NEAR(label.transform().position().y, PickUpLabel::MOVE_RANGE, 0.005f);
  EXPECT_NEAR(label.transform().position().z, 0.0f, 1e-5f);
}

// The calls are 0.2 s apart, so the labels come back at about 1.5, 1.7 and 1.9 s. That gives a
// definite return order a, b, c; a last-in-first-out pool would hand out c first.
TEST_F(PickUpLabels, ThreeAtOnceGiveThreeLabelsReusedInTheOrderTheyCameBack) {
  PickUpLabel& a = Show("1", engine::Color(1.0f), {});
  Run(0.2f);
  PickUpLabel& b = Show("2", engine::Color(1.0f), {});
  Run(0.2f);
  PickUpLabel& c = Show("3", engine::Color(1.0f), {});
  EXPECT_NE(&a, &b);
  EXPECT_NE(&b, &c);
  EXPECT_EQ(Children(PickUpLabelsPool::Instance()).size(), 3u);

  Run(2.0f);
  EXPECT_EQ(PickUpLabelsPool::Instance().availableObjects().size(), 3u);
  EXPECT_EQ(&Show("x", engine::Color(1.0f), {}), &a);
  EXPECT_EQ(&Show("y", engine::Color(1.0f), {}), &b);
  EXPECT_EQ(&Show("z", engine::Color(1.0f), {}), &c);
  EXPECT_EQ(Children(PickUpLabelsPool::Instance()).size(), 3u) << "no growth while idle labels are left";
}

TEST_F(PickUpLabels, ReusedLabelShowsItsNewTextInFullColour) {
  PickUpLabel& first = Show("100", engine::Color(0.2f, 0.6f, 1.0f, 1.0f), {});
  // 1.6 s is just past the label's 1.5 s life, so it is idle, and as the sole idle label it must
  // be the one handed out next.
  Run(1.6f);
  ASSERT_FALSE(first.object().activeSelf());
  const engine::Color red(1.0f, 0.3f, 0.3f, 1.0f);
  PickUpLabel& again = Show("500", red, {5.0f, 0.0f, 0.0f});
  EXPECT_EQ(&again, &first);
  EXPECT_EQ(again.text(), "500");
  EXPECT_EQ(again.color(), red);
  // 0.4 s stays inside the half second of full colour, so a lower alpha here could come only from
  // state left by the first showing.
  Run(0.4f);
  EXPECT_EQ(again.color(), red) << "the old fade does not carry over";
  EXPECT_NEAR(again.transform().position().x, 5.0f, 1e-5f);
}

TEST_F(PickUpLabels, PoolGoesWithItsScene) {
  // Refs, not plain references: both objects die with the scene, and a Ref can still be asked
  // afterwards whether its object exists.
  engine::Ref<engine::SceneObject> shown(&Show("1", engine::Color(1.0f), {}).object());
  engine::Ref<engine::SceneObject> holder(&PickUpLabelsPool::Instance().object());
  engine.StartEmptyScene("Next");
  EXPECT_FALSE(shown);
  EXPECT_FALSE(holder);
  EXPECT_TRUE(PickUpLabelsPool::Instance().availableObjects().empty());
}

}  // namespace
