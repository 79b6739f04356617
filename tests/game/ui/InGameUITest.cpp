// The HUD in a running level: the level-name sequence, the clock and its warning, count-ups, lives, game over,
// the pause button (tap and keyboard), the tutorial wait, the reward announcement and the layout.
#include "game/ui/InGameUI.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "../../support/BusLog.h"
#include "../../support/LevelWorld.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/render/Font.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/audio/AudioManager.h"
#include "game/ui/CustomUILabel.h"

namespace {

using game::EventManager;
using game::GameData;
using testing_support::BusLog;
using testing_support::LevelWorld;

// Plays a level inside the test process and checks the HUD against the game's shared state and the
// events it raises. A test starts a level, steps the world to a chosen time, then raises events,
// collects items or presses keys, and reads the labels, GameData and the event log. Normally the
// level name begins to hide at 1 s, the clock starts at 3 s and the first tick falls at 4 s, and
// most times in the tests follow from that. GameData is static, so tests may set the time directly
// to get near a limit.
constexpr int HUD_LEVEL_INDEX = 3;  // "Curvy": 30 s, not a checkpoint level

// The world must be declared before the event log, since members are built in order and the log
// attaches to the world's engine.
struct InGameUITest : ::testing::Test {
  LevelWorld world;
  BusLog bus{world.engine};

  game::InGameUI& hud() { return world.hud(); }
  std::string Clock() { return hud().time().text(); }
  // Both the canvas and the label have to be on, because the warning can be switched off through
  // either of them.
  bool WarningShown() { return hud().countdownCanvas().enabled() && hud().countdown().object().activeSelf(); }
  // Starts the plain test level and runs until its clock has just started (3 s in, give or take the frames of the
  // label animations); its ticks then fall just after each whole second, so checks are made at n.3 s.
  void StartAndRunToClock(int index = HUD_LEVEL_INDEX, int lives = 5, int score = 0) {
    // A failed ASSERT in a helper only leaves the helper; the calling test runs on, with the
    // failure recorded.
    ASSERT_TRUE(world.StartLevel("HudLevel", index, lives, score));
    world.RunUntil(3.2);
    ASSERT_TRUE(hud().countingDown());
  }
};

TEST_F(InGameUITest, NameShowsForASecondStaysHidesAndThenTheClockStartsAndTicksEverySecond) {
  ASSERT_TRUE(world.StartLevel("HudLevel", HUD_LEVEL_INDEX, 5, 120));
  EXPECT_EQ(Clock(), "00:30");
  EXPECT_EQ(hud().lives().text(), "5");
  EXPECT_EQ(hud().score().text(), "120");
  EXPECT_TRUE(hud().levelNameCanvas().enabled());
  EXPECT_FALSE(hud().btnPause().interactable());

  world.RunUntil(2.9);
  ASSERT_NE(bus.First("OnLevelNameHiding"), nullptr);
  EXPECT_NEAR(bus.First("OnLevelNameHiding")->t, 1.0, 0.1);
  EXPECT_FALSE(hud().countingDown());
  EXPECT_FALSE(hud().btnPause().interactable());

  world.RunUntil(3.2);
  ASSERT_NE(bus.First("OnLevelNameHidden"), nullptr);
  EXPECT_NEAR(bus.First("OnLevelNameHidden")->t, 3.0, 0.1);
  EXPECT_FALSE(hud().levelNameCanvas().enabled());
  EXPECT_TRUE(hud().btnPause().interactable());
  EXPECT_EQ(GameData::time, 30);

  // Just before the first tick the clock still reads its full time. From there the ticks at 4 to
  // 10 s make seven, so 30 becomes 23.
  world.RunUntil(3.95);
  EXPECT_EQ(GameData::time, 30);
  world.RunUntil(4.3);
  EXPECT_EQ(GameData::time, 29);
  EXPECT_EQ(Clock(), "00:29");
  world.RunUntil(10.3);
  EXPECT_EQ(GameData::time, 23);
  EXPECT_EQ(GameData::timeElapsed, 7);
}

TEST_F(InGameUITest, WarningFromTenSecondsReadsTheSecondsLeftAndHidesWhenTimeIsAddedAboveTen) {
  StartAndRunToClock();
  // Setting the time directly shortens the wait: the tick at 4 s makes 11, the one at 5 s makes 10
  // and the one at 8 s makes 7.
  GameData::time = 12;
  world.RunUntil(4.3);  // 11
  EXPECT_FALSE(WarningShown());
  world.RunUntil(5.3);  // 10
  EXPECT_TRUE(WarningShown());
  EXPECT_EQ(hud().countdown().object().GetComponent<engine::ui::Text>()->text(), "-10s");
  world.RunUntil(8.3);  // 7
  EXPECT_EQ(Clock(), "00:07");
  EXPECT_EQ(hud().countdown().object().GetComponent<engine::ui::Text>()->text(), "-7s");

  world.Collect("TimeUp");  // 10 s
  world.Run(0.25);
  EXPECT_GT(GameData::time, 7);
  EXPECT_LT(GameData::time, 17) << "counting up, not there at once";
  // The ten seconds are all in by now and the tick at 9 s hasn't come, so the sum is exactly 7 +
  // 10.
  world.RunUntil(8.85);
  EXPECT_EQ(GameData::time, 17) << "counted up within half a second";
  EXPECT_TRUE(WarningShown()) << "hidden at the next tick, not before";
  // The warning is judged at a tick: 17 becomes 16, which is above ten, so it hides. Six more
  // ticks bring the clock back to 10 at 15 s.
  world.RunUntil(9.3);  // 16
  EXPECT_EQ(GameData::time, 16);
  EXPECT_FALSE(hud().countdownCanvas().enabled());
  EXPECT_EQ(hud().countdown().object().GetComponent<engine::ui::Text>()->color().a, 0.0f);
  world.RunUntil(15.3);  // 10 again
  EXPECT_TRUE(WarningShown());
  EXPECT_EQ(hud().countdown().object().GetComponent<engine::ui::Text>()->text(), "-10s");
}

TEST_F(InGameUITest, TimeCountUpIsCappedAt5959) {
  StartAndRunToClock();
  // The tick at 4 s leaves 3594, and ten more would make 3604. The clock shows two digits each for
  // minutes and seconds, so it stops at 59 * 60 + 59 = 3599, and the next tick counts down from
  // there.
  GameData::time = 3595;
  world.RunUntil(4.3);  // 3594
  world.Collect("TimeUp");
  world.Run(0.55);
  EXPECT_EQ(GameData::time, 3599);
  EXPECT_EQ(Clock(), "59:59");
  world.RunUntil(5.3);
  EXPECT_EQ(GameData::time, 3598);
}

// The second pick-up comes 0.2 s into the first count-up. If it simply replaced the first, the
// part not yet added would be lost; the full sum is 29 + 10 + 10 = 49.
TEST_F(InGameUITest, TwoTimePickUpsInHalfASecondAddBoth) {
  StartAndRunToClock();
  world.RunUntil(4.1);  // 29
  world.Collect("TimeUp");
  world.Run(0.2);
  world.Collect("TimeUp");
  world.Run(0.55);
  EXPECT_EQ(GameData::time, 49);
}

// The count-up runs from about 4.8 to 5.3 s with the tick at 5 s inside it. A count-up writing
// fixed values from its own start and end would wipe out that tick; here 29 + 10 - 1 = 38 remains.
TEST_F(InGameUITest, ATickDuringATimeCountUpStillCounts) {
  StartAndRunToClock();
  world.RunUntil(4.8);  // 29, the next tick falls inside the count-up
  world.Collect("TimeUp");
  world.Run(0.55);
  EXPECT_EQ(GameData::time, 38);
  EXPECT_EQ(GameData::timeElapsed, 2);
}

TEST_F(InGameUITest, TwoScorePickUpsInHalfASecondEndAtTheirFullTotalCountingOnlyUp) {
  StartAndRunToClock(HUD_LEVEL_INDEX, 5, 50);
  // The shown score lags behind the points granted. upToDateScore holds the total at once, 50 +
  // 100 + 500 = 650, while GameData::score climbs towards it over the following frames.
  world.Collect("DiamondBlue");  // 100
  std::vector<int> seen;
  for (int i = 0; i < 12; ++i) {
    world.Frame();
    seen.push_back(GameData::score);
  }
  EXPECT_GT(GameData::score, 50);
  EXPECT_LT(GameData::score, 150) << "the first count-up is only part of the way";
  world.Collect("DiamondRed");  // 500
  EXPECT_EQ(hud().upToDateScore(), 650);
  for (int i = 0; i < 40; ++i) {
    world.Frame();
    seen.push_back(GameData::score);
  }
  EXPECT_EQ(GameData::score, 650);
  EXPECT_EQ(hud().score().text(), "650");
  // A second count-up that began from a wrong value would show up as a step down between two
  // frames.
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]) << "frame " << i;
}

TEST_F(InGameUITest, LifePickUpAddsALife) {
  StartAndRunToClock(HUD_LEVEL_INDEX, 3);
  world.Collect("Life");
  EXPECT_EQ(GameData::lives, 4);
  EXPECT_EQ(hud().lives().text(), "4");
}

// A stored score or lives count can sit at the top of int: pick-ups then stop there, never wrap (signed overflow
// is undefined, and a wrapped score turns negative), and the count-up never goes back down.
TEST_F(InGameUITest, ScoreAndLivesAtTheTopOfIntStayThereOnPickUps) {
  constexpr int kTop = std::numeric_limits<int>::max();
  StartAndRunToClock(HUD_LEVEL_INDEX, kTop, kTop - 100);
  // The score starts 100 below the top, so the first 500 points already overshoot it and the
  // second pick-up starts from a total that is full.
  world.Collect("DiamondRed");  // 500
  world.Frame();
  world.Collect("DiamondRed");
  EXPECT_EQ(hud().upToDateScore(), kTop);
  int previous = kTop - 100;
  // The 0.6 s outlast the half-second count-up, and the lambda compares each score with the one
  // seen before, so a wrap to a negative number would be caught on the way.
  world.RunChecking(world.engine.time().time + 0.6, [&] {
    EXPECT_GE(GameData::score, previous);
    previous = GameData::score;
  });
  EXPECT_EQ(GameData::score, kTop);
  EXPECT_EQ(hud().score().text(), std::to_string(kTop));
  world.Collect("Life");
  EXPECT_EQ(GameData::lives, kTop);
  EXPECT_EQ(hud().lives().text(), std::to_string(kTop));
}

TEST_F(InGameUITest, LosingALifeWithLivesLeftRaisesLifeLostAndPlaysItsSound) {
  StartAndRunToClock(HUD_LEVEL_INDEX, 2);
  world.Raise(EventManager::Instance().OnDeathPlaneCollision);
  EXPECT_EQ(GameData::lives, 1);
  EXPECT_EQ(hud().lives().text(), "1");
  EXPECT_EQ(bus.Count("OnPlayerLifeLost"), 1);
  EXPECT_EQ(bus.Count("OnGameOver"), 0);
  EXPECT_FALSE(GameData::noDeath);
  const auto& audio = game::AudioManager::Instance();
  // Either of the two sounds may be picked, so one of them playing is enough.
  EXPECT_TRUE(audio.sfx("life-lost0")->isPlaying() || audio.sfx("life-lost1")->isPlaying());
  EXPECT_TRUE(hud().countingDown());
}

// The last life takes another path than the ones before it: the game over replaces the life-lost
// event, and with it go the sound and the clearing of noDeath.
TEST_F(InGameUITest, TheLastLifeLostIsGameOverWithNoLifeLostEventNoSoundAndNoDeathKept) {
  StartAndRunToClock(HUD_LEVEL_INDEX, 1);
  world.Collect("DiamondRed");
  world.Run(0.1);
  // The score is read 0.1 s into the count-up, so it is still short of the total. That makes it
  // possible to tell a stopped count-up from a finished one.
  const int counted = GameData::score;
  world.Raise(EventManager::Instance().OnDeathPlaneCollision);
  EXPECT_EQ(GameData::lives, 0);
  EXPECT_EQ(hud().lives().text(), "0");
  ASSERT_EQ(bus.Count("OnGameOver"), 1);
  EXPECT_EQ(bus.First("OnGameOver")->payload, "NO_MORE_LIVES");
  EXPECT_EQ(bus.Count("OnPlayerLifeLost"), 0);
  EXPECT_TRUE(GameData::gameOver);
  EXPECT_TRUE(GameData::noDeath);
  const auto& audio = game::AudioManager::Instance();
  EXPECT_FALSE(audio.sfx("life-lost0")->isPlaying() || audio.sfx("life-lost1")->isPlaying());
  EXPECT_FALSE(hud().btnPause().interactable());
  EXPECT_FALSE(hud().countingDown());
  // Two seconds would take in the ticks at 4 and 5 s, so a time of 30 shows that the clock has
  // stopped as well.
  world.Run(2.0);
  EXPECT_EQ(GameData::score, counted) << "the count-up stops where it stood";
  EXPECT_EQ(GameData::time, 30);
}

TEST_F(InGameUITest, TheClockRunningOutIsGameOverWithTimeUp) {
  StartAndRunToClock();
  // Two seconds are left, so the tick at 4 s makes 1, still with the warning, and the tick at 5 s
  // makes 0 and ends the game.
  GameData::time = 2;
  world.RunUntil(4.3);
  EXPECT_EQ(bus.Count("OnGameOver"), 0);
  EXPECT_TRUE(WarningShown());
  world.RunUntil(5.3);
  EXPECT_EQ(GameData::time, 0);
  EXPECT_EQ(Clock(), "00:00");
  ASSERT_EQ(bus.Count("OnGameOver"), 1);
  EXPECT_EQ(bus.First("OnGameOver")->payload, "TIME_UP");
  EXPECT_TRUE(GameData::gameOver);
  EXPECT_FALSE(hud().countdownCanvas().enabled());
  EXPECT_FALSE(hud().btnPause().interactable());
  // A clock still ticking would go below zero here or raise the game over again.
  world.Run(2.0);
  EXPECT_EQ(GameData::time, 0);
  EXPECT_EQ(bus.Count("OnGameOver"), 1);
}

// Unlike a game over, which freezes the count-up where it stands, the exit finishes it at once:
// one frame after the pick-up the score jumps to the full 500.
TEST_F(InGameUITest, TheExitStopsTheClockAndKeepsEveryPointAlreadyGranted) {
  StartAndRunToClock(HUD_LEVEL_INDEX, 5, 0);
  world.Collect("DiamondRed");
  world.Frame();
  world.Raise(EventManager::Instance().OnExit);
  EXPECT_EQ(GameData::score, 500);
  EXPECT_EQ(hud().score().text(), "500");
  EXPECT_FALSE(hud().btnPause().interactable());
  EXPECT_FALSE(hud().countingDown());
  world.Run(3.0);
  EXPECT_EQ(GameData::time, 30);
  EXPECT_EQ(hud().score().text(), "500") << "the results count the bonuses, not the HUD";
}

TEST_F(InGameUITest, CheckpointMessageOnIndexOneAndEvenIndicesAboveZero) {
  // The table holds the rule's edges: index 0 is even but excluded, 1 is odd but included, and
  // from there on only even numbers count.
  const std::vector<std::pair<int, bool>> cases = {{0, false}, {1, true},  {2, true},  {3, false},
                                                   {4, true},  {5, false}, {19, false}, {30, true}};
  for (const auto& [index, shown] : cases) {
    ASSERT_TRUE(world.StartLevel("HudLevel", index));
    EXPECT_FALSE(hud().checkpointMessageCanvas().enabled()) << index;
    // At 1.5 s the level name has begun to hide, and the message is there only if the index calls
    // for it. The next check, at 4.5 s, lies after the usual start of the clock.
    world.Run(1.5);
    EXPECT_EQ(hud().checkpointMessageCanvas().enabled(), shown) << index;
    EXPECT_EQ(hud().checkpointMessage().object().GetComponent<engine::ui::Text>()->color().a > 0.5f, shown) << index;
    world.Run(3.0);
    EXPECT_FALSE(hud().checkpointMessageCanvas().enabled()) << index << ": hidden with the clock's start";
  }
}

TEST_F(InGameUITest, OnTheTutorialLevelTheClockWaitsForTheTutorialToEnd) {
  ASSERT_TRUE(world.StartLevel("HudLevel", 0));
  // This is counted before the HUD starts to wait for the tutorial, so the same number afterwards
  // means that the HUD has taken its own listener off again.
  const std::size_t listenersBefore = EventManager::Instance().OnTutorialEnd.count();  // the ball's
  world.RunUntil(6.0);
  EXPECT_EQ(bus.Count("OnLevelNameHiding"), 1);
  EXPECT_EQ(bus.Count("OnLevelNameHidden"), 0);
  EXPECT_FALSE(hud().countingDown());
  EXPECT_FALSE(hud().btnPause().interactable());
  EXPECT_EQ(GameData::time, 60);

  // The events are raised at 6 s, so the clock starts there and its first tick falls at 7 s,
  // between the two checks at 6.9 and 7.2 s.
  world.Raise(EventManager::Instance().OnTutorialStart);
  world.Raise(EventManager::Instance().OnTutorialEnd);
  EXPECT_TRUE(hud().countingDown());
  EXPECT_TRUE(hud().btnPause().interactable());
  world.RunUntil(6.9);
  EXPECT_EQ(GameData::time, 60);
  world.RunUntil(7.2);
  EXPECT_EQ(GameData::time, 59);
  EXPECT_EQ(EventManager::Instance().OnTutorialEnd.count(), listenersBefore) << "the HUD no longer listens";
  world.RunUntil(7.5);
  // Ticks are due at 7 and 8 s. Had this second event restarted the clock at 7.5 s, the next tick
  // would come at 8.5 s and the check at 8.2 s would still read 59.
  world.Raise(EventManager::Instance().OnTutorialEnd);  // no restart: the tick stays on time
  world.RunUntil(8.2);
  EXPECT_EQ(GameData::time, 58);
}

TEST_F(InGameUITest, EscapeAndTheStartButtonPressThePauseButtonOnlyWhenItIsOn) {
  ASSERT_TRUE(world.StartLevel("HudLevel", HUD_LEVEL_INDEX));
  world.RunUntil(1.0);
  world.input.SetKey(engine::Key::Escape, true);
  world.Frame();
  world.input.SetKey(engine::Key::Escape, false);
  EXPECT_EQ(bus.Count("OnPauseMenuRequest"), 0) << "off during the level name";

  // The key is pressed 0.9 s after the last tick. The tick due at 5 s is then dropped, which the
  // check at 6 s shows, and the time already waited isn't kept for later.
  world.RunUntil(4.9);  // 29, 0.9 s into the next tick
  world.input.SetKey(engine::Key::Escape, true);
  world.Frame();
  world.input.SetKey(engine::Key::Escape, false);
  EXPECT_EQ(bus.Count("OnPauseMenuRequest"), 1);
  EXPECT_FALSE(hud().btnPause().interactable());
  EXPECT_FALSE(hud().countingDown());
  // The pause button went off with the first request, so the HUD ignores a second press made while
  // the menu is opening.
  world.input.SetKey(engine::Key::Escape, true);
  world.Frame();
  world.input.SetKey(engine::Key::Escape, false);
  EXPECT_EQ(bus.Count("OnPauseMenuRequest"), 1) << "not twice";
  world.RunUntil(6.0);
  EXPECT_EQ(GameData::time, 29);

  world.input.SetKey(engine::Key::Escape, true);  // in the menu: resume
  world.Frame();
  world.input.SetKey(engine::Key::Escape, false);
  EXPECT_EQ(bus.Count("OnPauseMenuRequest"), 1);
  world.RunUntil(7.7);
  ASSERT_NE(bus.First("OnPauseMenuHidden"), nullptr);
  const double closed = bus.First("OnPauseMenuHidden")->t;
  EXPECT_TRUE(hud().btnPause().interactable());
  // The clock begins a new whole second when the menu closes. Had the 0.9 s from before the pause
  // been kept, the tick would have come 0.1 s after closing.
  world.RunUntil(closed + 0.9);
  EXPECT_EQ(GameData::time, 29) << "a full second after the menu closed";
  world.RunUntil(closed + 1.2);
  EXPECT_EQ(GameData::time, 28);

  world.input.SetPad(engine::PadButton::Start, true);
  world.Frame();
  world.input.SetPad(engine::PadButton::Start, false);
  EXPECT_EQ(bus.Count("OnPauseMenuRequest"), 2);
}

// The pause key opens the menu and closes it again; moved to another key, the old one no longer opens it, though
// Escape stays the menu's back key.
TEST_F(InGameUITest, AMovedPauseKeyOpensAndClosesThePauseMenuAndEscapeOnlyClosesIt) {
  constexpr engine::KeyCode P = 19;
  // The new key must have been accepted, or the presses of P below would test nothing.
  ASSERT_EQ(world.input.bindings().Bind(engine::Action::Pause, P), engine::KeyBindings::Outcome::Bound);
  // The key is down for exactly one frame, so each call counts as a single press.
  const auto press = [&](engine::KeyCode code) {
    world.input.SetKeyCode(code, true);
    world.Frame();
    world.input.SetKeyCode(code, false);
  };
  StartAndRunToClock();
  press(engine::keys::Escape);
  EXPECT_EQ(bus.Count("OnPauseMenuRequest"), 0) << "the old key";
  press(P);
  EXPECT_EQ(bus.Count("OnPauseMenuRequest"), 1);
  // The menu gets a second to open before the key is pressed again, so that the press closes it.
  world.Run(1.0);
  press(P);
  world.Run(2.0);
  EXPECT_EQ(bus.Count("OnPauseMenuHidden"), 1) << "the pause key closes it";
  EXPECT_TRUE(hud().countingDown());

  press(P);
  EXPECT_EQ(bus.Count("OnPauseMenuRequest"), 2);
  world.Run(1.0);
  press(engine::keys::Escape);
  world.Run(2.0);
  EXPECT_EQ(bus.Count("OnPauseMenuHidden"), 2) << "Escape is the menu's back key";
}

TEST_F(InGameUITest, TheSteeringControllerGoingAwayPausesOnlyDuringPlay) {
  ASSERT_TRUE(world.StartLevel("HudLevel", HUD_LEVEL_INDEX));
  world.RunUntil(1.0);
  // The loss counts only in the frame in which it is reported. It must not be remembered through
  // the level name and cause a pause when play begins.
  world.input.SetSteeringControllerLost();
  world.Frame();
  EXPECT_EQ(bus.Count("OnPauseMenuRequest"), 0) << "during the level name";
  world.RunUntil(3.5);
  // One more frame in play shows that the earlier loss has left nothing behind. Only then is a new
  // one reported, and that one does pause.
  world.Frame();
  EXPECT_EQ(bus.Count("OnPauseMenuRequest"), 0) << "only in the frame it went";
  world.input.SetSteeringControllerLost();
  world.Frame();
  EXPECT_EQ(bus.Count("OnPauseMenuRequest"), 1);
}

TEST_F(InGameUITest, ATapOnThePauseButtonAsksForThePauseMenu) {
  StartAndRunToClock();
  auto& ui = *world.engine.system<engine::ui::UiSystem>();
  const auto rect = ui.RectOf(hud().btnPause().object());
  ASSERT_TRUE(rect.has_value());
  // The tap goes to the middle of the button's rectangle on screen, so it also fails if something
  // on top of the button takes the tap.
  ui.Tap(rect->center());
  EXPECT_EQ(bus.Count("OnPauseMenuRequest"), 1);
  EXPECT_FALSE(hud().countingDown());
}

// The announcement comes before the usual sequence and moves it back by three seconds: the level
// name appears at 3 s and the clock starts at 6 s, counted from the start of the level.
TEST_F(InGameUITest, RewardAnnouncementGrantsTheRewardThenTheLevelNameFollows) {
  struct Case {
    GameData::VIDEO_REWARD reward;
    int index;
    const char* text;
    int lives, score;              // after the grant
    int savedLives, savedScore;    // in the stored settings (0: not written)
    GameData::VIDEO_REWARD next;
  };
  // Starting from 3 lives and 100 points, the first case gives 3 + 5 = 8 lives and the second 100
  // + 10000 = 10100 points. Index 4 is a checkpoint level, so its totals are also stored; index 3
  // isn't, so nothing is written there. The two rewards take turns, each naming the other as the
  // next.
  const std::vector<Case> cases = {
      {GameData::VIDEO_REWARD::LIVES, 4, "YOU GAINED 5 LIVES!", 8, 100, 8, 100, GameData::VIDEO_REWARD::POINTS},
      {GameData::VIDEO_REWARD::POINTS, 3, "YOU GAINED 10000pt!", 3, 10100, 0, 0, GameData::VIDEO_REWARD::LIVES},
  };
  for (const Case& c : cases) {
    // The settings outlive a level, so the values stored by the first case have to go before the
    // second can show that it writes none.
    world.settings.Delete(GameData::PREFS_LIVES_ID);
    world.settings.Delete(GameData::PREFS_SCORE_ID);
    // Both values must be set before the level starts, because the HUD reads them then and clears
    // the watched flag, so that one video pays out once.
    GameData::rewardedVideoWatched = true;
    GameData::videoReward = c.reward;
    // The world's time runs on from one case to the next, so the later checks are relative to this
    // start.
    const double start = world.now();
    ASSERT_TRUE(world.StartLevel("HudLevel", c.index, 3, 100));
    EXPECT_FALSE(GameData::rewardedVideoWatched);
    EXPECT_TRUE(hud().rewardedVideoMessageCanvas().enabled());
    EXPECT_FALSE(hud().levelNameCanvas().enabled());
    EXPECT_EQ(hud().rewardedVideoMessage().object().GetComponent<engine::ui::Text>()->text(), c.text);
    EXPECT_TRUE(game::AudioManager::Instance().sfx("rewarded-video-message")->isPlaying());
    world.Run(0.6);
    EXPECT_EQ(GameData::lives, c.lives) << c.text;
    EXPECT_EQ(GameData::score, c.score) << c.text;
    // The values kept for the start of the level include the reward as well, so they match the
    // totals after the grant.
    EXPECT_EQ(GameData::startLevelLives, c.lives) << c.text;
    EXPECT_EQ(GameData::startLevelScore, c.score) << c.text;
    EXPECT_EQ(world.settings.Get(GameData::PREFS_LIVES_ID), c.savedLives) << c.text;
    EXPECT_EQ(world.settings.Get(GameData::PREFS_SCORE_ID), c.savedScore) << c.text;
    // The switch to the next reward comes later than the grant: at 0.6 s the current one still
    // stands, by 2.1 s it has changed.
    EXPECT_EQ(GameData::videoReward, c.reward);
    world.RunUntil(start + 2.1);
    EXPECT_EQ(GameData::videoReward, c.next) << c.text;
    world.RunUntil(start + 3.1);
    EXPECT_FALSE(hud().rewardedVideoMessageCanvas().enabled());
    EXPECT_TRUE(hud().levelNameCanvas().enabled());
    EXPECT_FALSE(hud().btnPause().interactable());
    world.RunUntil(start + 5.9);
    EXPECT_FALSE(hud().countingDown()) << c.text;
    world.RunUntil(start + 6.3);
    EXPECT_TRUE(hud().countingDown()) << c.text;
    EXPECT_TRUE(hud().btnPause().interactable());
  }
}

// Pixel y grows downwards from the top edge, so a safe area beginning at y = 110 leaves a strip
// from 0 to 110 over the full width of 1080.
TEST_F(InGameUITest, NotchStripCoversWhatIsAboveTheSafeAreaAndIsOffWithoutANotch) {
  ASSERT_TRUE(world.StartLevel("HudLevel", HUD_LEVEL_INDEX));
  world.Frame();
  EXPECT_FALSE(hud().notchBlackBg().object().activeSelf());

  world.screen = engine::Screen{};
  world.screen.size = engine::Vec2(1080.0f, 2400.0f);
  world.screen.safeAreaMin = engine::Vec2(0.0f, 110.0f);
  world.screen.safeAreaMax = engine::Vec2(1080.0f, 2340.0f);
  world.Frame();
  ASSERT_TRUE(hud().notchBlackBg().object().activeSelf());
  const auto rect = world.engine.system<engine::ui::UiSystem>()->RectOf(hud().notchBlackBg().object());
  ASSERT_TRUE(rect.has_value());
  EXPECT_NEAR(rect->min.x, 0.0f, 0.5f);
  EXPECT_NEAR(rect->min.y, 0.0f, 0.5f);
  EXPECT_NEAR(rect->max.x, 1080.0f, 0.5f);
  EXPECT_NEAR(rect->max.y, 110.0f, 0.5f);
  EXPECT_EQ(hud().notchBlackBg().color(), engine::Color(0.0f, 0.0f, 0.0f, 1.0f));

  // The safe area now fills the whole screen, and the strip has to go off again, not just start
  // off.
  world.screen.safeAreaMin = engine::Vec2(0.0f);
  world.screen.safeAreaMax = world.screen.size;
  world.Frame();
  EXPECT_FALSE(hud().notchBlackBg().object().activeSelf());
}

TEST_F(InGameUITest, TopBarStaysInsideTheSafeAreaWithoutOverlapsOnEveryScreenShape) {
  // The large lives and score values make the texts wide, which is where neighbours would first
  // run into each other.
  ASSERT_TRUE(world.StartLevel("HudLevel", HUD_LEVEL_INDEX, 99, 1234567));
  struct Shape {
    const char* name;
    engine::Vec2 size, safeMin, safeMax;
  };
  const std::vector<Shape> shapes = {
      {"tall phone with a notch", {1080, 2400}, {0, 110}, {1080, 2340}},
      {"short phone", {720, 1280}, {0, 0}, {720, 1280}},
      {"desktop landscape", {1920, 1080}, {0, 0}, {1920, 1080}},
  };
  const char* parts[] = {"BtnPause", "Time", "Heart", "Lives", "Star", "Score"};
  auto& ui = *world.engine.system<engine::ui::UiSystem>();
  engine::Transform& top = world.engine.Find(game::InGameUI::NAME)->transform();
  for (const Shape& s : shapes) {
    world.screen = engine::Screen{};
    world.screen.size = s.size;
    world.screen.safeAreaMin = s.safeMin;
    world.screen.safeAreaMax = s.safeMax;
    // The layout follows the new screen only once a frame has run, so the rectangles are read
    // after it.
    world.Frame();
    std::vector<engine::ui::PixelRect> rects;
    for (const char* part : parts) {
      engine::Transform* t = top.Find(std::string("TopBar/") + part);
      ASSERT_NE(t, nullptr) << part;
      const auto r = ui.RectOf(t->object());
      ASSERT_TRUE(r.has_value()) << s.name << " " << part;
      EXPECT_GE(r->min.x, s.safeMin.x) << s.name << " " << part;
      EXPECT_GE(r->min.y, s.safeMin.y) << s.name << " " << part;
      EXPECT_LE(r->max.x, s.safeMax.x) << s.name << " " << part;
      EXPECT_LE(r->max.y, s.safeMax.y) << s.name << " " << part;
      for (std::size_t i = 0; i < rects.size(); ++i) {
        // Two rectangles are apart if one ends before the other begins on at least one axis;
        // touching edges count as apart. Each part is compared with those before it, which covers
        // every pair once.
        const bool apart = r->max.x <= rects[i].min.x || rects[i].max.x <= r->min.x || r->max.y <= rects[i].min.y ||
                           rects[i].max.y <= r->min.y;
        EXPECT_TRUE(apart) << s.name << ": " << part << " overlaps " << parts[i];
      }
      // The rectangles are added in the order of parts, which is why parts[i] names the right one
      // in the message above.
      rects.push_back(*r);
    }
  }
}

TEST_F(InGameUITest, LongLevelNamesShrinkToFitTheNameCardOnEveryScreenShape) {
  ASSERT_TRUE(world.StartLevel("HudLevel", HUD_LEVEL_INDEX, 5, 0));
  std::string error;
  const auto font = engine::Font::Load(TILTSCAPE_BUILD_DIR "/content/Fonts/DejaVuSans-Bold.ttf", &error);
  ASSERT_NE(font, nullptr) << error;
  auto& ui = *world.engine.system<engine::ui::UiSystem>();
  engine::ui::Text& text = *hud().levelName().object().GetComponent<engine::ui::Text>();
  // The whole test depends on best fit; without it the text would keep its size and long names
  // would spill over the card.
  ASSERT_TRUE(text.bestFit());
  const engine::Vec2 shapes[] = {{1080, 2340}, {750, 1334}, {1280, 720}};
  for (const engine::Vec2& shape : shapes) {
    world.screen = engine::Screen{};
    world.screen.size = shape;
    world.screen.safeAreaMax = shape;
    world.Frame();
    // Font sizes are set in canvas units, while the card and the measured text are in pixels, so
    // sizes are multiplied by this scale before comparing.
    const float unit = ui.canvasScale();
    const auto card = ui.RectOf(text.object());
    ASSERT_TRUE(card.has_value());
    for (const char* name : {"TRANSPORTATION", "GOING DOWN...", "QUENDAR'S LAW", "THE BACKYARD", "CURVY"}) {
      SCOPED_TRACE(testing::Message() << shape.x << "x" << shape.y << " " << name);
      text.SetText(name);
      // These options carry the size that best fit has chosen for this name and card; measuring
      // with them gives the space the name really takes.
      const engine::TextLayoutOptions options = text.LayoutOptions(*font, card->size(), unit);
      const engine::Vec2 drawn = font->Measure(name, options);
      EXPECT_LE(drawn.x, card->size().x);
      EXPECT_LE(drawn.y, card->size().y);
      // The name could also fit the card by wrapping, so its height is held to one line, with 1%
      // for rounding.
      EXPECT_LE(drawn.y, font->LineHeight(options.size) * 1.01f) << "a name stays on one line";
      EXPECT_GE(options.size, static_cast<float>(text.minFontSize()) * unit);
      const float full = static_cast<float>(text.fontSize()) * unit;
      // The short name guards against shrinking everything, and the longest one must come out
      // smaller than full size, or the shrinking would never have been put to the test.
      if (std::string(name) == "CURVY") {
        EXPECT_FLOAT_EQ(options.size, full) << "a short name keeps its size";
      }
      if (std::string(name) == "TRANSPORTATION") {
        EXPECT_LT(options.size, full);
      }
    }
  }
}

TEST_F(InGameUITest, GoingBackToTheStartScreenDestroysTheHudAndItsSubscriptions) {
  StartAndRunToClock();
  // The pointer is kept only to look up subscriptions; after the next frame the HUD is gone and it
  // must not be followed.
  const game::InGameUI* before = &hud();
  world.Raise(EventManager::Instance().OnBackToStartScreen);
  world.Frame();
  EXPECT_EQ(world.engine.Find(game::InGameUI::NAME), nullptr);
  EXPECT_EQ(EventManager::Instance().SubscriptionsOf(before), 0u);
}

}  // namespace
