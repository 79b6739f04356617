/*
 * Exercises the local games service against a fresh temporary folder: delayed answers, stored
 * scores and achievements, ranks among configured rivals, refusals before sign-in and recovery
 * from a damaged file. An accepted call changes the state in memory at once, while its callback
 * and the file write wait for the next Pump, or for the destructor in the case of the write. Many
 * tests start from SignedIn, so that the pumps they make themselves deliver only their own
 * answers. The error log outlives a single test, so the fixture clears it before and after each
 * one.
 */
#include "engine/services/LocalGamesService.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/storage/TempDir.h"

namespace engine {
namespace {

constexpr const char* kBoard = "CgkIboardboardXXEAI";
constexpr const char* kLivesLost = "CgkIlivesXXXXXXEAI";  // incremental, 3 steps
constexpr const char* kCompleted = "CgkIcompletedXXEAI";  // plain

class LocalGamesServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearLoggedErrors();
    SetVerboseLog(false);
  }
  void TearDown() override { ClearLoggedErrors(); }

  LocalGamesServiceConfig Config() const {
    LocalGamesServiceConfig config;
    // Having a target is what makes an achievement incremental. kCompleted is left out, so it can
    // be unlocked but an increment on it is refused.
    config.achievementTargets = {{kLivesLost, 3}};
    return config;
  }
  // A service with the player signed in and the sign-in callback delivered.
  std::unique_ptr<LocalGamesService> SignedIn(LocalGamesServiceConfig config) {
    // Each call opens the same folder, so a second service made in one test starts from what the
    // first one stored.
    auto service = std::make_unique<LocalGamesService>(dir.Path(), std::move(config));
    service->Activate();
    service->SignIn({});
    service->Pump();
    return service;
  }

  // Services made in a test body are destroyed before this member, so a write from their
  // destructor still finds the folder.
  testing::TempDir dir;
};

TEST_F(LocalGamesServiceTest, CallbacksArriveOnTheNextPumpNeverInsideTheCall) {
  LocalGamesService service(dir.Path(), Config());
  std::vector<std::string> calls;
  service.Activate();
  service.SignIn([&](bool ok) {
    calls.push_back(ok ? "signed in" : "sign-in failed");
    // A call made from a callback answers on the following pump, not this one.
    service.SubmitScore(kBoard, 10, [&](bool ok2) { calls.push_back(ok2 ? "submitted" : "refused"); });
  });
  EXPECT_TRUE(calls.empty());
  // Signing in takes effect inside the call; only the answer is held back.
  EXPECT_TRUE(service.IsSignedIn());

  service.Pump();
  EXPECT_EQ(calls, (std::vector<std::string>{"signed in"}));
  service.Pump();
  EXPECT_EQ(calls, (std::vector<std::string>{"signed in", "submitted"}));
  // A further pump with nothing queued shows that a delivered callback is dropped and not called
  // again.
  service.Pump();
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(LocalGamesServiceTest, ProgressSurvivesANewInstance) {
  {
    // The block destroys this service before the next one opens the file, so the second can only
    // know what was really stored.
    auto service = SignedIn(Config());
    service->SubmitScore(kBoard, 500, {});
    service->SubmitScore(kBoard, 200, {});  // lower: the best stays
    service->IncrementAchievement(kLivesLost, 2, {});
    service->UnlockAchievement(kCompleted, {});
    service->Pump();
  }
  auto service = SignedIn(Config());
  EXPECT_EQ(service->Achievements().at(kLivesLost).steps, 2);
  EXPECT_FALSE(service->Achievements().at(kLivesLost).unlocked);
  EXPECT_TRUE(service->Achievements().at(kCompleted).unlocked);
  ASSERT_EQ(service->Standings(kBoard).size(), 1u);
  EXPECT_EQ(service->Standings(kBoard)[0].score, 500);

  // One point above the stored 500 is enough to replace it, and Standings shows the change without
  // a pump.
  service->SubmitScore(kBoard, 501, {});
  EXPECT_EQ(service->Standings(kBoard)[0].score, 501);
  EXPECT_TRUE(LoggedErrors().empty());
}

TEST_F(LocalGamesServiceTest, AResultIsToldOnlyOnceItsChangeIsInTheFile) {
  auto service = SignedIn(Config());
  // Reads the file again on each call, so a callback captures what is on disk at the moment it
  // runs.
  const auto stored = [&] { return nlohmann::json::parse(testing::ReadFile(dir / LocalGamesService::FILE_NAME)); };
  nlohmann::json seenByScore, seenByStep;
  service->SubmitScore(kBoard, 300, [&](bool ok) {
    EXPECT_TRUE(ok);
    seenByScore = stored();
    // A change made inside a callback is written, and told, at the following pump.
    service->IncrementAchievement(kLivesLost, 2, [&](bool ok2) {
      EXPECT_TRUE(ok2);
      seenByStep = stored();
    });
  });
  // This pump writes 300 and then runs the score callback; the increment queued from there has to
  // wait for the second pump.
  service->Pump();
  EXPECT_EQ(seenByScore["leaderboards"][kBoard], 300);
  service->Pump();
  EXPECT_EQ(seenByStep["achievements"][kLivesLost]["steps"], 2);
}

TEST_F(LocalGamesServiceTest, ChangesNotYetPumpedAreWrittenWhenTheServiceGoes) {
  // The temporary service ends with this statement and is never pumped after the submit, so only
  // its destructor can write the 42.
  SignedIn(Config())->SubmitScore(kBoard, 42, {});
  EXPECT_EQ(SignedIn(Config())->Standings(kBoard).at(0).score, 42);
}

TEST_F(LocalGamesServiceTest, AFailedWriteIsToldToTheCallbackAndLoggedOnce) {
  const std::filesystem::path folder = dir / "data";
  std::filesystem::create_directory(folder);
  LocalGamesService service(folder, Config());
  service.Activate();
  service.SignIn({});
  service.Pump();
  // Removing works only on an empty folder, so this also relies on sign-in alone having stored
  // nothing.
  std::filesystem::remove(folder);
  std::vector<bool> results;
  auto record = [&](bool ok) { results.push_back(ok); };
  service.SubmitScore(kBoard, 1, record);
  service.Pump();
  // A second change that fails the same way: its callback hears of it too, but the log stays at
  // one entry.
  service.UnlockAchievement(kCompleted, record);
  service.Pump();
  EXPECT_EQ(results, (std::vector<bool>{false, false}));
  ASSERT_EQ(LoggedErrors().size(), 1u);
  EXPECT_NE(LoggedErrors()[0].find((folder / LocalGamesService::FILE_NAME).string()), std::string::npos)
      << LoggedErrors()[0];

  std::filesystem::create_directory(folder);
  // The same service recovers once the folder is back. Its score of 2 beats the 1 that was kept in
  // memory, so the file must show 2.
  service.SubmitScore(kBoard, 2, record);
  service.Pump();
  EXPECT_EQ(results.back(), true);
  EXPECT_EQ(nlohmann::json::parse(testing::ReadFile(folder / LocalGamesService::FILE_NAME))["leaderboards"][kBoard], 2);
}

TEST_F(LocalGamesServiceTest, AnIncrementalAchievementUnlocksAtItsTarget) {
  auto service = SignedIn(Config());
  std::vector<bool> results;
  auto record = [&](bool ok) { results.push_back(ok); };
  service->IncrementAchievement(kLivesLost, 1, record);
  service->IncrementAchievement(kLivesLost, 1, record);
  EXPECT_FALSE(service->Achievements().at(kLivesLost).unlocked);
  // Steps go 1, 2, then 1002, which is cut to the target of 3 and unlocks the achievement.
  service->IncrementAchievement(kLivesLost, 1000, record);  // past the target: clamped
  service->IncrementAchievement(kCompleted, 1, record);     // not incremental: refused
  service->IncrementAchievement(kLivesLost, 0, record);     // no steps: refused
  service->Pump();

  // Refused calls are answered as well, and the answers come in the order of the calls.
  EXPECT_EQ(results, (std::vector<bool>{true, true, true, false, false}));
  EXPECT_TRUE(service->Achievements().at(kLivesLost).unlocked);
  EXPECT_EQ(service->ReportState()["achievements"][kLivesLost],
            (nlohmann::json{{"steps", 3}, {"target", 3}, {"unlocked", true}}));
}

TEST_F(LocalGamesServiceTest, RankCountsTheRivalsAhead) {
  LocalGamesServiceConfig config = Config();
  config.rivals = {{"Ana", -1, 1000, false}, {"Bo", -1, 500, false}, {"Cy", -1, 200, false}};
  auto service = SignedIn(config);

  std::optional<LeaderboardPage> page;
  service->LoadPlayerCenteredScores(kBoard, 1, [&](const LeaderboardPage& p) { page = p; });
  service->Pump();
  ASSERT_TRUE(page && page->ok);
  EXPECT_FALSE(page->player.has_value());  // no score yet: no entry

  struct Case {
    std::int64_t submit;
    int rank;
  };
  // The cases share one service, so their order matters. 100 is behind all three rivals (rank 4);
  // 500 ties with Bo, who stays ahead (3); 600 passes him (2); 5000 passes Ana (1); 10 is below
  // the best of 5000, which stays, so the rank is still 1.
  for (const Case& c : {Case{100, 4}, Case{500, 3}, Case{600, 2}, Case{5000, 1}, Case{10, 1}}) {
    // The page is asked for from inside the score callback, so it takes two pumps: one to answer
    // the submit, one to deliver the page.
    service->SubmitScore(kBoard, c.submit, [&](bool) {
      service->LoadPlayerCenteredScores(kBoard, 1, [&](const LeaderboardPage& p) { page = p; });
    });
    // Drops the page of the previous case, so that a page which never arrives fails the test
    // instead of passing on old data.
    page.reset();
    service->Pump();
    service->Pump();
    ASSERT_TRUE(page && page->player) << c.submit;
    EXPECT_EQ(page->player->rank, c.rank) << c.submit;
    ASSERT_EQ(page->rows.size(), 1u);
    EXPECT_TRUE(page->rows[0].isPlayer);
  }

  service->LoadPlayerCenteredScores(kBoard, 3, [&](const LeaderboardPage& p) { page = p; });
  service->Pump();
  ASSERT_EQ(page->rows.size(), 3u);  // the player is first, so the page starts at the top
  EXPECT_EQ(page->rows[0].rank, 1);
  // The rows are the player with 5000, Ana with 1000 and Bo with 500; Cy falls off the page of
  // three.
  EXPECT_EQ(page->rows[2].playerName, "Bo");
}

TEST_F(LocalGamesServiceTest, NothingIsTakenBeforeSignIn) {
  LocalGamesService service(dir.Path(), Config());
  std::vector<bool> results;
  std::optional<LeaderboardPage> page;
  // Neither Activate nor SignIn has been called. Each request must still be answered on a pump,
  // with a refusal.
  service.SubmitScore(kBoard, 10, [&](bool ok) { results.push_back(ok); });
  service.UnlockAchievement(kCompleted, [&](bool ok) { results.push_back(ok); });
  service.LoadPlayerCenteredScores(kBoard, 1, [&](const LeaderboardPage& p) { page = p; });
  bool viewOpened = false;
  service.SetLeaderboardView([&](std::string_view) { viewOpened = true; });
  service.SetAchievementsView([&] { viewOpened = true; });
  service.ShowLeaderboardUI(kBoard);
  service.ShowAchievementsUI();
  service.Pump();
  EXPECT_FALSE(viewOpened) << "no standings to show to a player not signed in";
  EXPECT_EQ(results, (std::vector<bool>{false, false}));
  ASSERT_TRUE(page);
  EXPECT_FALSE(page->ok);
  // Refused changes must not even create the file.
  EXPECT_FALSE(std::filesystem::exists(dir / LocalGamesService::FILE_NAME));
}

TEST_F(LocalGamesServiceTest, ADamagedFileIsKeptAsideAndReported) {
  // In order: a missing closing brace, a score given as text, a negative step count, and a number
  // where a boolean belongs. The last three are valid JSON, so the types and ranges have to be
  // checked as well as the syntax.
  const char* cases[] = {
      "{\"leaderboards\": {\"b\": 10}",
      "{\"leaderboards\": {\"b\": \"10\"}}",
      "{\"achievements\": {\"a\": {\"steps\": -1}}}",
      "{\"achievements\": {\"a\": {\"unlocked\": 1}}}",
  };
  // Files set aside by earlier cases stay in the folder, so the number in the expected name goes
  // up with each case.
  int n = 0;
  for (const char* bytes : cases) {
    SCOPED_TRACE(bytes);
    ClearLoggedErrors();
    testing::WriteFile(dir / LocalGamesService::FILE_NAME, bytes);
    const auto aside = dir / ("games-service.json.damaged-" + std::to_string(++n));

    auto service = SignedIn(Config());
    ASSERT_EQ(LoggedErrors().size(), 1u);
    EXPECT_NE(LoggedErrors()[0].find(aside.string()), std::string::npos) << LoggedErrors()[0];
    // Nothing is salvaged: the first case has a readable 10 for this board, yet the service starts
    // empty.
    EXPECT_TRUE(service->Standings("b").empty());
    service->SubmitScore("b", 7, {});
    EXPECT_EQ(testing::ReadFile(aside), bytes);
  }
}

TEST_F(LocalGamesServiceTest, ViewsGoToTheAttachedUi) {
  const auto service = SignedIn(Config());
  std::string opened;
  service->ShowLeaderboardUI(kBoard);  // nothing attached: only logged
  service->SetLeaderboardView([&](std::string_view id) { opened = id; });
  service->SetAchievementsView([&] { opened += "+achievements"; });
  service->ShowLeaderboardUI(kBoard);
  service->ShowAchievementsUI();
  // The leaderboard view assigns and the achievements view appends, so this text shows that both
  // ran, in this order, with the right board.
  EXPECT_EQ(opened, std::string(kBoard) + "+achievements");
}

}  // namespace
}  // namespace engine
