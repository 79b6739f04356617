// The results and game-over screen in a running level: the bonus rows and their counting, the total and the
// online scores, Retry and Continue, the rewarded-video turn, game over and the checkpoint reload.
#include "game/screens/EndLevelScreen.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "../../support/LevelWorld.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "game/audio/AudioManager.h"
#include "game/screens/TimeDifferenceScoreCalculator.h"
#include "engine/core/Log.h"
#include "game/ui/CustomUIButton.h"
#include "game/ui/CustomUIButtonIcon.h"
#include "game/ui/CustomUILabel.h"

namespace {

using game::EndLevelScreen;
using game::EventManager;
using game::GameData;
using testing_support::LevelWorld;

// "Workout" in the level table: best time 10 s, 350 points, a checkpoint level.
constexpr int WORKOUT = 1;
// These repeat the table's values for WORKOUT. The expected totals add 250 points for each second
// under the best time and 3000 for a level without a death.
constexpr int BEST_TIME = 10;
constexpr int LEVEL_POINTS = 350;

// Tests go through Start, then Exit, then timed runs. After the exit the screen waits 1 s, then
// counts three rows of 1 s each with 0.5 s between them, so counting is over 5 s after the exit;
// the run lengths below are chosen against these marks.
class EndLevelScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::SetVerboseLog(false); }

  // Starts the plain test level at this index and runs until its clock has started.
  void Start(int index = WORKOUT, int lives = 5, int score = 0) {
    // The scene is HudLevel whatever the index, which only picks the row of the level table. The
    // active scene is therefore called HudLevel until Continue or a checkpoint reload loads a
    // scene by its index.
    ASSERT_TRUE(world.StartLevel("HudLevel", index, lives, score));
    world.Run(3.2);
  }
  // Reaches the exit having played `elapsed` seconds.
  void Exit(int elapsed, bool noDeath = true) {
    // Written after Start so that these values, and not what the running clock has counted, decide
    // the time and no-death rows.
    GameData::timeElapsed = elapsed;
    GameData::noDeath = noDeath;
    world.Raise(EventManager::Instance().OnExit);
  }
  // Finds the screen anew on each call and dereferences it unchecked. It persists from level to
  // level but is gone in the closing scene, where this must not be called.
  EndLevelScreen& screen() const {
    return *world.engine.Find(EndLevelScreen::NAME)->GetComponent<EndLevelScreen>();
  }
  std::vector<std::string> rows() const { return screen().RowTexts(); }
  bool Tap(const game::detail::MenuButton& button) {
    return world.engine.system<engine::ui::UiSystem>()->TapButton(button.button());
  }
  bool LoopPlaying() const { return game::AudioManager::Instance().sfx("calculator-loopable")->isPlaying(); }
  nlohmann::json Achievements() const { return world.games.ReportState()["achievements"]; }

  LevelWorld world;
};

TEST_F(EndLevelScreenTest, TheRowsCountOneAfterAnotherIntoTheTotalShownOnScreen) {
  Start(WORKOUT, 5, 1000);
  Exit(6);  // 4 s under the best time: 1000 points
  // 1000 at the start, 1000 for the time, 3000 for no death and 350 for the level make 5350, known
  // at the exit although GameData::score still has to count up to it.
  const int total = 1000 + 4 * 250 + 3000 + LEVEL_POINTS;
  EXPECT_EQ(screen().postCalculationGameDataScore(), total);
  EXPECT_EQ(screen().state(), EndLevelScreen::State::Results);
  EXPECT_EQ(rows(), (std::vector<std::string>{"00:10 - 00:06 = -4s", "3000pt", "350pt"}));
  EXPECT_EQ(screen().finalScore().text(), "1000");

  // The leaderboard has the total before any counting shows.
  world.Frame();
  const nlohmann::json board = world.games.ReportState()["leaderboards"][GameData::LEADERBOARD_ID];
  // Stays at -1 if the board has no row for the player, so a missing submission fails the
  // comparison too.
  int submitted = -1;
  for (const auto& row : board)
    if (row["player"] == true) submitted = row["score"].get<int>();
  EXPECT_EQ(submitted, total) << board.dump();

  // 1 s of waiting, then the time row counts for 1 s while the others wait.
  world.Run(1.5);
  EXPECT_TRUE(LoopPlaying());
  // About half a second into the time row's count from 1000 to 2000, hence strictly between the
  // two.
  EXPECT_GT(GameData::score, 1000);
  EXPECT_LT(GameData::score, 2000);
  EXPECT_EQ(rows()[1], "3000pt") << "the next row waits for this one";
  EXPECT_EQ(screen().finalScore().text(), std::to_string(GameData::score) + "pt");
  // Now 2.1 s after the exit: the time row ended at 2 s and the next starts at 2.5 s, so this
  // falls in the pause, where the loop sound is off.
  world.Run(0.6);
  EXPECT_EQ(GameData::score, 2000) << "the exact end value";
  EXPECT_EQ(rows()[0], "00:10 - 00:06 = 0s");
  EXPECT_FALSE(LoopPlaying());
  EXPECT_TRUE(game::AudioManager::Instance().sfx("calculator-end")->isPlaying());
  // Reaches 5.6 s after the exit, beyond the last row's end at 5 s.
  world.Run(3.5);
  EXPECT_EQ(GameData::score, total);
  EXPECT_EQ(rows(), (std::vector<std::string>{"00:10 - 00:06 = 0s", "0pt", "0pt"}));
  EXPECT_EQ(screen().finalScore().text(), std::to_string(total) + "pt");
  // rfind with position 0 matches only at the start of the text, so the rank number itself is left
  // open.
  EXPECT_EQ(screen().userRank().text().rfind("YOU ARE N. ", 0), 0u) << screen().userRank().text();
}

TEST_F(EndLevelScreenTest, TheTotalStopsAtTheTopOfIntInsteadOfWrapping) {
  constexpr int kTop = std::numeric_limits<int>::max();
  // Leaves room for 1000 points while 4350 are due, so the limit is hit during the counting and
  // not only in the precomputed total.
  Start(WORKOUT, 5, kTop - 1000);
  Exit(6);  // 1000 + 3000 + 350 points to add
  EXPECT_EQ(screen().postCalculationGameDataScore(), kTop);
  int previous = kTop - 1000;
  // The end is given as an absolute time, 8 s from now, which outlasts the counting. A wrapped
  // score would show as a drop from one check to the next.
  world.RunChecking(world.engine.time().time + 8.0, [&] {
    EXPECT_GE(GameData::score, previous);
    previous = GameData::score;
  });
  EXPECT_EQ(GameData::score, kTop);
  EXPECT_EQ(screen().finalScore().text(), std::to_string(kTop) + "pt");
}

TEST_F(EndLevelScreenTest, TheTimeRowByElapsedTime) {
  struct Case {
    int index;
    int elapsed;
    const char* shown;
    int increment;
  };
  // The difference is elapsed minus best time, and only a negative one earns points: 3 s against
  // 15 s gives -12, so 12 * 250 = 3000, while +5 earns 0 and takes nothing away.
  const Case cases[] = {
      {WORKOUT, BEST_TIME, "00:10 - 00:10 = 0s", 0},
      {WORKOUT, BEST_TIME + 5, "00:10 - 00:15 = +5s", 0},
      {2, 3, "00:15 - 00:03 = -12s", 3000},  // "QuendarsLaw": best time 15 s
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    Start(c.index, 5, 0);
    Exit(c.elapsed, false);
    EXPECT_EQ(rows()[0], c.shown);
    EXPECT_EQ(rows()[1], "0pt") << "a life was lost";
    EXPECT_EQ(screen().postCalculationGameDataScore(), c.increment + LEVEL_POINTS);
    // 1.2 s falls inside the time row's own second, so the loop sound can only come from that row.
    world.Run(1.2);
    EXPECT_EQ(LoopPlaying(), c.increment > 0) << "nothing to count plays no sound";
    world.Run(5.0);
    EXPECT_EQ(GameData::score, c.increment + LEVEL_POINTS) << "every row called back, the chain reached its end";
    if (c.increment > 0) {
      EXPECT_EQ(rows()[0].substr(rows()[0].size() - 4), "= 0s");
    }
  }
}

// Frames are at most a quarter of a second long: a handful of them make the whole count, to the exact score.
TEST_F(EndLevelScreenTest, ARowCountedInFewLongFramesEndsOnTheExactScore) {
  // Drives the time row alone, without an exit, so neither the other rows nor the screen's
  // one-second wait take part. With no time elapsed the full 10 s count, for 2500 points.
  Start(WORKOUT, 5, 0);
  GameData::timeElapsed = 0;
  GameData::score = 0;
  auto* row = world.engine.Find("TimeDifference")->GetComponent<game::TimeDifferenceScoreCalculator>();
  row->Populate();
  bool done = false;
  row->Calculate([&done] { done = true; }, 0.0f);
  EXPECT_EQ(GameData::score, 0) << "the first step writes the start values";
  // Five frames of 0.25 s make 1.25 s, more than the one-second count, so the last step overshoots
  // the end and has to be held to the exact value.
  for (int i = 0; i < 5; ++i) world.engine.RunFrame(0.25f);
  EXPECT_EQ(GameData::score, BEST_TIME * 250);
  EXPECT_EQ(row->difference(), 0);
  // The callback is given a little more time, as it need not come in the frame that writes the
  // last value.
  world.Run(0.1);
  EXPECT_TRUE(done);
}

TEST_F(EndLevelScreenTest, ContinueDuringTheCountSkipsToTheTotal) {
  Start(WORKOUT, 5, 100);
  // 8 s under the best time gives 2000, so the total is 100 + 2000 + 3000 + 350 = 5450.
  Exit(2);
  const int total = screen().postCalculationGameDataScore();
  world.Run(1.6);  // the time row is counting and Continue takes taps
  ASSERT_TRUE(LoopPlaying());
  ASSERT_TRUE(Tap(screen().btnContinue()));
  // No frame runs between the tap and these checks: the tap itself has to stop the sound, zero the
  // rows and write the total.
  EXPECT_FALSE(LoopPlaying());
  EXPECT_EQ(rows(), (std::vector<std::string>{"00:10 - 00:02 = 0s", "0pt", "0pt"}));
  EXPECT_EQ(GameData::score, total);
  EXPECT_EQ(screen().finalScore().text(), std::to_string(total) + "pt");
  EXPECT_FALSE(screen().btnRetry().interactable());
  EXPECT_FALSE(screen().btnContinue().interactable()) << "a second press cannot start a second change";
  // Half a second is shorter than the change of level, so the score read here is still that of the
  // results.
  world.Run(0.5);
  EXPECT_EQ(GameData::score, total) << "no row writes the score after the skip";
}

TEST_F(EndLevelScreenTest, ContinueGoesToTheNextLevelWithTheTotal) {
  Start(WORKOUT, 7, 100);
  // Exactly the best time earns nothing, which leaves 100 + 3000 + 350 = 3450 to carry over.
  Exit(BEST_TIME);
  world.Run(1.5);
  ASSERT_TRUE(Tap(screen().btnContinue()));
  const int total = screen().postCalculationGameDataScore();
  world.Run(1.2);
  EXPECT_EQ(world.engine.activeSceneName(), "QuendarsLaw");
  EXPECT_EQ(GameData::lastLevelInd, WORKOUT + 1);
  EXPECT_EQ(GameData::startLevelScore, total) << "the next level starts with the total";
  EXPECT_EQ(GameData::lives, 7);
  EXPECT_EQ(GameData::rewardedVideoLevelCounter, 1);
  EXPECT_EQ(screen().state(), EndLevelScreen::State::Hidden);
  EXPECT_EQ(world.engine.Find(EndLevelScreen::NAME), &screen().object()) << "the same persistent screen";
}

TEST_F(EndLevelScreenTest, TheKeyboardMovesTheFocusBetweenRetryAndContinueAndPresses) {
  Start(WORKOUT, 5, 0);
  Exit(BEST_TIME);
  world.Run(1.5);
  engine::ui::UiSystem& ui = *world.engine.system<engine::ui::UiSystem>();
  const auto key = [this](engine::Key k) {
    world.Press(k);
    world.Frame();
  };
  key(engine::Key::Tab);
  engine::ui::Button* first = ui.focused();
  // Either button may get the first focus; the steps below work from both.
  ASSERT_TRUE(first == &screen().btnContinue().button() || first == &screen().btnRetry().button());
  key(engine::Key::Tab);
  EXPECT_NE(ui.focused(), first) << "Tab goes to the other button";
  // The bound of three presses keeps a focus that never reaches Retry from looping for ever; the
  // assertion after it then fails.
  for (int i = 0; i < 3 && ui.focused() != &screen().btnRetry().button(); ++i) key(engine::Key::Down);
  ASSERT_EQ(ui.focused(), &screen().btnRetry().button()) << "Down reaches Retry";
  key(engine::Key::Up);
  EXPECT_EQ(ui.focused(), &screen().btnContinue().button()) << "Up from Retry, below Continue";
  key(engine::Key::Enter);
  EXPECT_EQ(screen().state(), EndLevelScreen::State::Leaving);
  world.Run(1.2);
  EXPECT_EQ(world.engine.activeSceneName(), "QuendarsLaw");
}

TEST_F(EndLevelScreenTest, RetryRestoresTheLivesAndScoreOfTheLevelsStart) {
  Start(WORKOUT, 5, 100);
  // The diamond raises the score and the fall costs a life, so both differ from their start values
  // and Retry has something to restore.
  world.Collect("DiamondRed");
  world.Raise(EventManager::Instance().OnDeathPlaneCollision);
  world.Run(1.0);
  ASSERT_EQ(GameData::lives, 4);
  ASSERT_GT(GameData::score, 100);
  Exit(BEST_TIME, false);
  world.Run(1.5);
  ASSERT_TRUE(Tap(screen().btnRetry()));
  world.Run(1.2);
  EXPECT_EQ(world.engine.activeSceneName(), "HudLevel");
  EXPECT_EQ(GameData::lives, 5);
  EXPECT_EQ(GameData::score, 100);
  EXPECT_EQ(GameData::lastLevelInd, WORKOUT);
  EXPECT_EQ(GameData::rewardedVideoLevelCounter, 0) << "Retry does not count towards the video";
}

TEST_F(EndLevelScreenTest, TheContinueCaptionAnnouncesTheVideoExceptOnTheLastLevel) {
  struct Case {
    int index;
    int counter;
    GameData::VIDEO_REWARD reward;
    const char* caption;
    int size;
  };
  // The counter holds the Continues since the last video: at 4 the next press is the fifth and
  // stays plain, at 5 it is the sixth and announces the reward. Index 30 is the last level, where
  // even 5 changes nothing.
  const Case cases[] = {
      {WORKOUT, 4, GameData::VIDEO_REWARD::LIVES, "CONTINUE", 64},
      {WORKOUT, 5, GameData::VIDEO_REWARD::LIVES, "CONTINUE...WATCH THE VIDEO\nTO GAIN 5 EXTRA LIVES!", 32},
      {WORKOUT, 5, GameData::VIDEO_REWARD::POINTS, "CONTINUE...WATCH THE VIDEO\nTO GAIN 10000pt EXTRA!", 32},
      {30, 5, GameData::VIDEO_REWARD::POINTS, "CONTINUE", 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.index) + "/" + std::to_string(c.counter));
    Start(c.index, 5, 0);
    // Set between Start and Exit because the caption is checked straight after the exit, with no
    // frame in between.
    GameData::rewardedVideoLevelCounter = c.counter;
    GameData::videoReward = c.reward;
    Exit(BEST_TIME);
    EXPECT_EQ(screen().btnContinue().text(), c.caption);
    EXPECT_EQ(screen().btnContinue().fontSize(), c.size);
  }
}

TEST_F(EndLevelScreenTest, TheSixthContinuePlaysTheVideoAndOnlyAWatchedOneIsRewarded) {
  struct Case {
    bool closeEarly;
    GameData::VIDEO_REWARD reward;
    int lives, score;
  };
  const Case cases[] = {{false, GameData::VIDEO_REWARD::LIVES, 5 + 5, 0},
                        {false, GameData::VIDEO_REWARD::POINTS, 5, 10000},
                        {true, GameData::VIDEO_REWARD::LIVES, 5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.closeEarly ? "closed early, " : "watched, ") +
                 (c.reward == GameData::VIDEO_REWARD::LIVES ? "lives" : "points"));
    Start(WORKOUT, 5, 0);
    GameData::rewardedVideoLevelCounter = 5;
    GameData::videoReward = c.reward;
    Exit(BEST_TIME + 1, false);  // nothing but the level's points to count
    world.Run(1.5);
    ASSERT_TRUE(Tap(screen().btnContinue()));
    EXPECT_EQ(screen().state(), EndLevelScreen::State::WaitingForVideo);
    EXPECT_EQ(GameData::rewardedVideoLevelCounter, 0);
    world.Run(1.5);
    ASSERT_TRUE(world.ads.Video().showing) << "the house clip plays";
    EXPECT_NEAR(game::AudioManager::Instance().music().volume(), 0.0f, 0.01f) << "the music is silent";
    if (c.closeEarly) {
      EXPECT_TRUE(world.ads.Skip());
    }
    // A skipped clip leaves only the change of level to wait for; a watched one also has to play
    // to its end.
    world.Run(c.closeEarly ? 1.2 : 6.0);
    ASSERT_EQ(world.engine.activeSceneName(), "QuendarsLaw");
    world.Run(0.6);  // the reward counts up (the level's own pick-ups come on top)
    EXPECT_EQ(GameData::lives, c.lives);
    EXPECT_EQ(GameData::startLevelLives, c.lives) << "a retry of this level keeps the reward";
    // The start score is compared, as the running score may already include pick-ups: 350 alone,
    // or 10350 with the points reward.
    EXPECT_EQ(GameData::startLevelScore, LEVEL_POINTS + c.score);
  }
}

TEST_F(EndLevelScreenTest, TheLastLevelLeadsToTheClosingScene) {
  Start(30, 5, 0);
  // At 5 a Continue on an earlier level would play the video, so this shows that the last level
  // takes precedence.
  GameData::rewardedVideoLevelCounter = 5;
  int endGames = 0;
  EventManager::Instance().SetObserver([&endGames](const char* name, const std::string&) {
    endGames += std::string(name) == "OnLoadingEndGame";
  });
  Exit(BEST_TIME);
  world.Run(1.5);
  ASSERT_TRUE(Tap(screen().btnContinue()));
  EXPECT_EQ(screen().state(), EndLevelScreen::State::Leaving) << "no video after the last level";
  world.Run(1.2);
  // Removed before endGames, which the observer captures by reference, goes out of scope.
  EventManager::Instance().SetObserver(nullptr);
  EXPECT_EQ(endGames, 1);
  EXPECT_EQ(world.engine.Find(EndLevelScreen::NAME), nullptr) << "the in-level screen is gone";
  EXPECT_EQ(world.engine.activeSceneName(), "EndGame");
  EXPECT_TRUE(engine::LoggedErrors().empty());
}

TEST_F(EndLevelScreenTest, ScoreAchievementsByTotalAndWholeKilometres) {
  struct Case {
    int total;
    bool amateur, expert, pro;
  };
  const Case cases[] = {{49999, false, false, false}, {50000, true, false, false}, {500000, true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total);
    LevelWorld fresh;  // achievements start locked
    // Starting 3350 below the wanted total and finishing at exactly the best time lands on it:
    // 49999 starts at 46649 and gains 3000 + 350. That puts the amateur limit at exactly 50000,
    // one point above the first case.
    ASSERT_TRUE(fresh.StartLevel("HudLevel", WORKOUT, 5, c.total - 3000 - LEVEL_POINTS));
    fresh.Run(3.2);
    GameData::timeElapsed = BEST_TIME;
    GameData::noDeath = true;
    // Only whole kilometres count: 12.9 has to give 12 steps, not a rounded 13.
    GameData::km = 12.9f;
    fresh.Raise(EventManager::Instance().OnExit);
    fresh.Frame();
    const nlohmann::json a = fresh.games.ReportState()["achievements"];
    // The contains check comes first because indexing a const json object with a missing key is
    // undefined.
    const auto unlocked = [&a](const std::string& id) { return a.contains(id) && a[id]["unlocked"] == true; };
    EXPECT_EQ(unlocked(GameData::ACHIEVEMENT_AMATEUR), c.amateur);
    EXPECT_EQ(unlocked(GameData::ACHIEVEMENT_EXPERT), c.expert);
    EXPECT_EQ(unlocked(GameData::ACHIEVEMENT_PRO), c.pro);
    EXPECT_EQ(a[GameData::ACHIEVEMENT_ROLLING_TIME]["steps"], 12);
  }
}

TEST_F(EndLevelScreenTest, GameOverShowsWhyThenReloadsTheCheckpointWithAtLeastSixLives) {
  struct Case {
    GameData::GAME_OVER_REASON reason;
    const char* message;
    int storedLives;
    int livesAfter;
  };
  // The reload takes the larger of the stored lives and 6: 2 becomes 6, while 8 stays 8.
  const Case cases[] = {{GameData::GAME_OVER_REASON::TIME_UP, "TIME UP", 2, 6},
                        {GameData::GAME_OVER_REASON::NO_MORE_LIVES, "NO MORE LIVES", 8, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Start(3, 5, 0);  // "Curvy": no checkpoint is saved at its start
    // The stored game is made to differ from the running one in lives, score and level, so the
    // values after the reload can only come from the settings.
    world.settings.Set(GameData::PREFS_LIVES_ID, c.storedLives);
    world.settings.Set(GameData::PREFS_SCORE_ID, 4321);
    world.settings.Set(GameData::PREFS_LAST_LEVEL_IND_ID, 19);  // "TheHallway"
    EventManager::Instance().Dispatch(EventManager::Instance().OnGameOver, c.reason);
    EXPECT_EQ(screen().state(), EndLevelScreen::State::GameOver);
    EXPECT_EQ(screen().gameOverMessage().text(), c.message);
    // 3 s of message and a fade of about 1 s put the reload near 4 s: at 3.9 s the old scene is
    // still active, at 4.2 s the new one is.
    world.Run(3.9);
    EXPECT_EQ(world.engine.activeSceneName(), "HudLevel") << "3 s of message, then the white fades in";
    world.Run(0.3);
    EXPECT_EQ(world.engine.activeSceneName(), "TheHallway");
    EXPECT_EQ(world.settings.Get(GameData::PREFS_LIVES_ID), c.livesAfter);
    EXPECT_EQ(GameData::lives, c.livesAfter);
    EXPECT_EQ(GameData::score, 4321);
    EXPECT_EQ(GameData::lastLevelInd, 19);
  }
}

// A time-up tick in the frame the ball reaches the exit, in either order: the first one ends the level.
TEST_F(EndLevelScreenTest, ALevelEndsOnceWhenTheExitAndAGameOverMeet) {
  const auto gameOver = [] {
    EventManager::Instance().Dispatch(EventManager::Instance().OnGameOver, GameData::GAME_OVER_REASON::TIME_UP);
  };
  for (const bool exitFirst : {false, true}) {
    SCOPED_TRACE(exitFirst ? "exit first" : "game over first");
    Start(WORKOUT, 5, 0);
    if (exitFirst) world.Raise(EventManager::Instance().OnExit);
    gameOver();
    if (!exitFirst) world.Raise(EventManager::Instance().OnExit);
    EXPECT_EQ(screen().state(), exitFirst ? EndLevelScreen::State::Results : EndLevelScreen::State::GameOver);
    world.Run(1.5);
    EXPECT_EQ(screen().btnContinue().object().activeSelf(), exitFirst) << "one view, never both";
    // The message counts as visible only if its object is active and its text more than half
    // opaque, as an active object may still be transparent.
    EXPECT_EQ(screen().gameOverMessage().object().activeSelf() &&
                  screen().gameOverMessage().object().GetComponent<engine::ui::Text>()->color().a > 0.5f,
              !exitFirst);
    // 4.5 s after the end of the level, past the 4 s a game over needs to reload, so a game over
    // wrongly accepted after the exit would show as a changed scene.
    world.Run(3.0);
    EXPECT_EQ(world.engine.activeSceneName(), exitFirst ? "HudLevel" : "Workout")
        << "only a game over reloads the checkpoint (this level, saved as it began)";
  }
}

}  // namespace
