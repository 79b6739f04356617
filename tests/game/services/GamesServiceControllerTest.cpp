// The game's calls to the games service, against the local service in a data folder.
#include "game/services/GamesServiceController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <set>

#include "../../engine/storage/TempDir.h"
#include "engine/platform/Engine.h"
#include "engine/services/LocalGamesService.h"
#include "engine/services/ServicePump.h"
#include "game/core/GameData.h"

namespace {

using game::GameData;
using game::GamesServiceController;

// The engine with the local games service of this game in `dir`, as the app makes it.
struct Session {
  // The service is built on the folder with the game's own configuration, so two sessions on the
  // same folder share only what was written there.
  explicit Session(const std::filesystem::path& dir) : games(dir, GamesServiceController::LocalServiceConfig()) {
    engine.Provide<engine::GamesService>(&games);
    // Results wait until this system runs, so a test must call RunFrame after a request before it
    // looks at the outcome.
    engine.AddSystem(std::make_unique<engine::ServicePump>());
    engine.StartEmptyScene("Services");
  }
  // Declared before the engine, which is given a pointer to it: members are destroyed in reverse
  // order, so the service is still there while the engine tears down.
  engine::LocalGamesService games;
  engine::Engine engine;
};

TEST(GamesServiceController, ScoresAndAchievementsSurviveARestart) {
  engine::testing::TempDir dir;
  {
    // The inner block destroys this session before the next one opens the folder, so whatever the
    // second session knows must have come from disk.
    Session s(dir.Path());
    std::optional<bool> signedIn, saved;
    GamesServiceController::Activate();
    GamesServiceController::Authenticate([&](bool ok) { signedIn = ok; });
    EXPECT_FALSE(signedIn) << "results come on a later frame, never inside the call";
    s.engine.RunFrame(1.0f / 60);
    EXPECT_EQ(signedIn, true);

    GamesServiceController::SaveScoreInLeaderboard(120000, [&](bool ok) { saved = ok; });
    // Increments add up: 1 and then 2 give the 3 steps read after the restart, which is still
    // short of the target, so the achievement stays locked.
    GamesServiceController::IncrementAchievement(GameData::ACHIEVEMENT_DIE_HARD, 1);
    GamesServiceController::IncrementAchievement(GameData::ACHIEVEMENT_DIE_HARD, 2);
    GamesServiceController::UnlockAchievement(GameData::ACHIEVEMENT_WANDERER);
    s.engine.RunFrame(1.0f / 60);
    EXPECT_EQ(saved, true);
  }
  Session s(dir.Path());
  std::optional<engine::LeaderboardPage> page;
  GamesServiceController::Activate();
  // The outcome of this sign-in is not needed, so an empty callback is passed. Sign-in and page
  // request are both made before the single frame that has to deliver the page.
  GamesServiceController::Authenticate({});
  GamesServiceController::GetAndroidUserLeaderboardData([&](const engine::LeaderboardPage& p) { page = p; });
  s.engine.RunFrame(1.0f / 60);
  // The order matters: the page must have arrived before its fields are read, and the player entry
  // must be present before the score and rank below are dereferenced.
  ASSERT_TRUE(page && page->ok && page->player);
  EXPECT_EQ(page->player->score, 120000);
  EXPECT_EQ(page->player->rank, 6) << "five rivals of the local field score more";
  // The page holds one row although the player ranks sixth, so the rivals counted in the rank are
  // not listed with it.
  EXPECT_EQ(page->rows.size(), 1u);
  const auto& achievements = s.games.Achievements();
  EXPECT_EQ(achievements.at(GameData::ACHIEVEMENT_DIE_HARD).steps, 3);
  EXPECT_FALSE(achievements.at(GameData::ACHIEVEMENT_DIE_HARD).unlocked);
  EXPECT_TRUE(achievements.at(GameData::ACHIEVEMENT_WANDERER).unlocked);
}

TEST(GamesServiceController, EveryIncrementalAchievementHasATarget) {
  const auto config = GamesServiceController::LocalServiceConfig();
  // An achievement counted in steps needs an entry in achievementTargets; the second loop checks
  // the opposite for ones that take no steps.
  for (const std::string* id : {&GameData::ACHIEVEMENT_INVESTOR, &GameData::ACHIEVEMENT_WELCOME,
                                &GameData::ACHIEVEMENT_DIE_HARD, &GameData::ACHIEVEMENT_DIE_HARDER,
                                &GameData::ACHIEVEMENT_ROLLING_TIME}) {
    EXPECT_TRUE(config.achievementTargets.count(*id)) << *id;
  }
  for (const std::string* id : {&GameData::ACHIEVEMENT_WANDERER, &GameData::ACHIEVEMENT_AMATEUR,
                                &GameData::ACHIEVEMENT_THE_COMPLETIONIST}) {
    EXPECT_FALSE(config.achievementTargets.count(*id)) << *id << " unlocks in one go";
  }
}

}  // namespace

TEST(GamesServiceController, TheServiceViewNamesAndDescribesEveryAchievementOnce) {
  const auto config = GamesServiceController::LocalServiceConfig();
  const std::string* ids[] = {
      &GameData::ACHIEVEMENT_INVESTOR,   &GameData::ACHIEVEMENT_WELCOME,  &GameData::ACHIEVEMENT_DIE_HARD,
      &GameData::ACHIEVEMENT_DIE_HARDER, &GameData::ACHIEVEMENT_WANDERER, &GameData::ACHIEVEMENT_TRAVELER,
      &GameData::ACHIEVEMENT_EXPLORER,   &GameData::ACHIEVEMENT_ROLLING_TIME, &GameData::ACHIEVEMENT_AMATEUR,
      &GameData::ACHIEVEMENT_EXPERT,     &GameData::ACHIEVEMENT_PRO,      &GameData::ACHIEVEMENT_THE_COMPLETIONIST,
  };
  // With the size equal to the list and each id found below, the configuration can hold no text
  // for an id that is not listed here. A new achievement has to be added to both.
  ASSERT_EQ(config.achievementTexts.size(), std::size(ids));
  std::set<std::string> names;
  for (const std::string* id : ids) {
    const auto text = std::find_if(config.achievementTexts.begin(), config.achievementTexts.end(),
                                   [id](const engine::LocalAchievementText& t) { return t.id == *id; });
    // Stops the test before the iterator is dereferenced when an id has no text.
    ASSERT_NE(text, config.achievementTexts.end()) << *id;
    EXPECT_FALSE(text->description.empty()) << *id;
    // insert reports false when the name is already in the set. Two equal ids in the list would
    // fail here too, since both would find the same text.
    EXPECT_TRUE(names.insert(text->name).second) << "two achievements called " << text->name;
  }
}
