// The level bootstrap: run state of a direct start, checkpoint levels, persistent objects found again by the next
// level, the achievements of far levels, and respawn areas taken in the order the ball reaches them.
#include "game/core/Level.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../../support/LevelWorld.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/pieces/AbstractCollectible.h"
#include "game/pieces/ParticlesPool.h"
#include "game/pieces/PickUpLabelsPool.h"
#include "game/player/BackgroundCamera.h"
#include "game/player/MainCamera.h"
#include "game/ui/CustomUILabel.h"
#include "game/ui/PauseMenu.h"

namespace {

using game::EventManager;
using game::GameData;
using testing_support::LevelWorld;

// Leaves out objects already marked for destruction, which can still be in the engine's list; each
// match adds 1 to the count.
int CountNamed(const engine::Engine& engine, const std::string& name) {
  int n = 0;
  for (const auto& o : engine.objects()) n += o->name() == name && !o->destroyRequested();
  return n;
}

TEST(LevelBootstrap, DirectStartOfTheHallwaySeedsItsRunState) {
  LevelWorld world;  // direct-start mode, as a fresh process
  // Loaded by name alone, without StartLevel, so the index, lives and score below have to come
  // from the seeding of a direct start.
  ASSERT_TRUE(world.engine.LoadSceneNow("TheHallway"));
  EXPECT_EQ(GameData::lives, 5);
  EXPECT_EQ(GameData::score, 50);
  EXPECT_EQ(GameData::time, 25);
  EXPECT_EQ(GameData::lastLevelInd, 19);
  // The copies kept for the start of the level must be taken after the seeding, or they would not
  // hold the 5 and 50 set above.
  EXPECT_EQ(GameData::startLevelLives, 5);
  EXPECT_EQ(GameData::startLevelScore, 50);
  EXPECT_EQ(world.hud().time().text(), "00:25");
  EXPECT_EQ(world.hud().lives().text(), "5");
  EXPECT_EQ(world.hud().score().text(), "50");
  EXPECT_EQ(world.hud().levelName().object().GetComponent<engine::ui::Text>()->text(), "THE HALLWAY");
  EXPECT_FALSE(world.settings.Has(GameData::PREFS_LAST_LEVEL_IND_ID)) << "19 is no checkpoint level";
}

// Particles of the kinds a level's collectibles leave, as many as it has of each up to 3, labels up to 4, and
// the exit's particles wait built when the level has loaded; taking a diamond uses them up.
TEST(LevelBootstrap, APickUpsObjectsAreBuiltWithTheLevel) {
  LevelWorld world(false);
  ASSERT_TRUE(world.engine.LoadSceneNow("Workout"));
  std::map<std::string, std::size_t> ofKind;
  std::size_t collectibles = 0;
  game::AbstractCollectible* blue = nullptr;
  // Counts what the loaded scene really holds, so the expected amounts follow the content instead
  // of being fixed here.
  for (const auto& o : world.engine.objects()) {
    if (auto* c = o->GetComponent<game::AbstractCollectible>()) {
      ++ofKind[std::string(c->particlesKind())];
      ++collectibles;
      if (c->particlesKind() == "PickupParticlesBlue") blue = c;
    }
  }
  // Guards the comparisons below: with no collectibles each expected amount of pick-up particles
  // would be 0, and the loop could pass without showing anything.
  ASSERT_GE(ofKind.size(), 2u);
  ASSERT_NE(blue, nullptr);
  const auto particles = [&](const std::string& kind) {
    return world.engine.prepared(game::ParticlesPool::TEMPLATE_FOLDER + kind);
  };
  for (const char* kind : {"PickupParticlesBlue", "PickupParticlesGreen", "PickupParticlesRed", "PickupParticlesPink",
                           "PickupParticlesYellow"}) {
    SCOPED_TRACE(kind);
    // For a kind the level lacks, operator[] adds an entry of 0, so none may be prepared. With 2
    // of a kind 2 are expected, with 5 only 3.
    EXPECT_EQ(particles(kind), std::min<std::size_t>(ofKind[kind], game::AbstractCollectible::PREPARED_PARTICLES));
  }
  EXPECT_EQ(world.engine.prepared(game::PickUpLabelsPool::TEMPLATE_PATH),
            std::min(collectibles, game::AbstractCollectible::PREPARED_LABELS));
  EXPECT_EQ(particles("ExitParticle"), 3u);

  const std::size_t blueBefore = particles("PickupParticlesBlue");
  const std::size_t labelsBefore = world.engine.prepared(game::PickUpLabelsPool::TEMPLATE_PATH);
  // Calls the trigger directly with the player as the object that entered, so the counts can be
  // compared without rolling the ball there.
  blue->OnTriggerEnter(*world.engine.Find(game::Player::NAME));
  EXPECT_EQ(particles("PickupParticlesBlue"), blueBefore - 1);
  EXPECT_EQ(world.engine.prepared(game::PickUpLabelsPool::TEMPLATE_PATH), labelsBefore - 1);
  // The particles just taken hang under the pool's own object, and nothing else does yet.
  EXPECT_EQ(game::ParticlesPool::Instance().object().transform().children().size(), 1u);
}

TEST(LevelBootstrap, CheckpointLevelsSaveTheirStartAndOthersDoNot) {
  LevelWorld world;
  const std::map<int, bool> saves = {{0, true}, {1, true}, {2, true}, {3, false}, {4, true}, {5, false}, {30, true}};
  for (const auto& [index, saved] : saves) {
    // Without this, index 3 would still find the keys that index 2 saved, and a level that saves
    // nothing would seem to have done so.
    for (const char* key : {GameData::PREFS_LIVES_ID, GameData::PREFS_SCORE_ID, GameData::PREFS_LAST_LEVEL_IND_ID})
      world.settings.Delete(key);
    // The last two arguments are the lives and score the level starts with; a checkpoint level has
    // to store exactly these.
    ASSERT_TRUE(world.StartLevel("HudLevel", index, 7, 1234));
    EXPECT_EQ(world.settings.Has(GameData::PREFS_LAST_LEVEL_IND_ID), saved) << index;
    if (!saved) continue;
    EXPECT_EQ(world.settings.Get(GameData::PREFS_LAST_LEVEL_IND_ID), index);
    EXPECT_EQ(world.settings.Get(GameData::PREFS_LIVES_ID), 7);
    EXPECT_EQ(world.settings.Get(GameData::PREFS_SCORE_ID), 1234);
  }
}

TEST(LevelBootstrap, TheNextLevelFindsThePersistentObjectsAndCreatesNoSecondCopy) {
  LevelWorld world;
  ASSERT_TRUE(world.StartLevel("HudLevel", 3, 5, 0));
  const std::vector<std::string> names = {game::Player::NAME, game::MainCamera::NAME, game::BackgroundCamera::NAME,
                                          game::InGameUI::NAME, game::PauseMenu::NAME};
  // Keeps the addresses, so the check after the next load can tell the same object from a new one
  // of the same name.
  std::vector<engine::SceneObject*> first;
  for (const std::string& name : names) first.push_back(world.engine.Find(name));
  world.RunUntil(12.3);  // the clock is running: 30 -> 21
  // The clock must have moved off its start value, so that the 40 expected after the next load
  // cannot be a leftover of this level.
  ASSERT_EQ(GameData::time, 21);

  GameData::lastLevelInd = 4;  // as the end-of-level screen does before loading the next level
  ASSERT_TRUE(world.engine.LoadSceneNow("HudLevelNext"));
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(world.engine.Find(names[i]), first[i]) << names[i];
    EXPECT_EQ(CountNamed(world.engine, names[i]), 1) << names[i];
  }
  // The HUD was set up again for the new level.
  EXPECT_EQ(GameData::time, 40);
  EXPECT_EQ(world.hud().time().text(), "00:40");
  EXPECT_EQ(world.hud().levelName().object().GetComponent<engine::ui::Text>()->text(), "FLOORS");
  EXPECT_FALSE(world.hud().countingDown());
  EXPECT_TRUE(world.hud().levelNameCanvas().enabled());
}

TEST(LevelBootstrap, AchievementsUnlockOnlyAtIndices9_19And29) {
  LevelWorld world;
  const std::map<int, std::string> unlocks = {{9, GameData::ACHIEVEMENT_WANDERER},
                                              {19, GameData::ACHIEVEMENT_TRAVELER},
                                              {29, GameData::ACHIEVEMENT_EXPLORER}};
  // Grows along the loop and is not emptied, since an unlocked achievement stays unlocked: empty
  // up to index 8, one entry from 9, two from 19, three from 29. Comparing whole sets at every
  // index catches one unlocked too early as well as one that is missed.
  std::set<std::string> expected;
  for (int index = 0; index < static_cast<int>(GameData::levelVOs().size()); ++index) {
    ASSERT_TRUE(world.StartLevel("HudLevel", index));
    world.Frame();  // the service answers on the next frame
    if (unlocks.count(index)) expected.insert(unlocks.at(index));
    std::set<std::string> unlocked;
    for (const auto& [id, a] : world.games.Achievements())
      if (a.unlocked) unlocked.insert(id);
    EXPECT_EQ(unlocked, expected) << "after index " << index;
  }
}

TEST(LevelBootstrap, ALostLifePutsTheBallBackAtTheLatestNewRespawnAreaReleased) {
  LevelWorld world;
  ASSERT_TRUE(world.StartLevel("HudLevel", 3, 5, 0));
  world.RunUntil(3.5);
  auto* level = world.engine.Find("Level")->GetComponent<game::Level>();
  const engine::SceneObject* a = world.engine.Find("A");
  const engine::SceneObject* b = world.engine.Find("B");
  ASSERT_EQ(level->currentRespawnArea(), a) << "the level's first area";
  // Taken areas show it: their ring changes colour and keeps its transparency.
  auto ring = [](const engine::SceneObject* area) {
    const engine::SceneObject& ring = area->transform().Find("Marker/Ring")->object();
    return ring.GetComponent<engine::MeshRenderer>()->material().GetColor("_Color");
  };
  // Read before the ball has been in B, so this is the colour that A's ring, already taken, is
  // compared with.
  const engine::Color untaken = ring(b);
  EXPECT_NE(ring(a), untaken);
  EXPECT_EQ(ring(a).a, untaken.a);

  world.player().Reset(b->transform().position());  // rolls into B ...
  // Reset only places the ball; the world has to run for a moment before the area takes notice of
  // it.
  world.Run(0.1);
  EXPECT_EQ(level->currentRespawnArea(), b);
  EXPECT_EQ(ring(b), ring(a));
  world.player().Reset(a->transform().position() + engine::Vec3(1.0f, 0.0f, 0.0f));  // ... and back into A
  world.Run(0.1);
  // A was taken at the start, so entering it again changes nothing. The respawn point follows the
  // order in which areas are first reached, not the area visited last.
  EXPECT_EQ(level->currentRespawnArea(), b) << "an area already taken does not move the respawn point back";

  // Raised directly in place of a real fall. The ball is beside A at this moment, so finding it at
  // B below shows that it was moved. It costs one of the 5 lives given to StartLevel.
  world.Raise(EventManager::Instance().OnDeathPlaneCollision);
  EXPECT_EQ(GameData::lives, 4);
  const engine::Vec3 at = world.player().transform().position();
  // Checked straight after the raise, so the position has to match almost exactly; the wider 0.1
  // further down leaves room for the ball to settle during a second of running.
  EXPECT_NEAR(glm::length(at - b->transform().position()), 0.0f, 1e-4f);
  // A kinematic body does not answer to forces, so a ball left in that state would pass the
  // position checks and yet be unable to roll on.
  EXPECT_FALSE(world.player().rb()->isKinematic()) << "released";
  world.Run(1.0);
  EXPECT_LT(glm::length(world.player().transform().position() - b->transform().position()), 0.1f)
      << "resting where it was put";
}

}  // namespace
