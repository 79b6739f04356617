// The title screen in the game's own content: progress is read when the sign-in reports (lives 10 and score 0
// written when absent, the level index never), Continue is shown disabled without a game in progress, New Game
// asks before it overwrites a saved game (also while the sign-in has not reported), Back brings the menu back,
// Continue and a confirmed new game load the saved level; the player image rises linearly; the noise overlay is
// made once; the render resolution rule holds only on phone-shaped screens.
#include "game/screens/StartScreen.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <utility>
#include <string>
#include <vector>

#include "../../support/LevelWorld.h"
#include "engine/platform/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/CustomUIButton.h"
#include "game/ui/GlobalNoise.h"

namespace {

using game::CustomUIButton;
using game::GameData;
using game::StartScreen;
using testing_support::LevelWorld;

// A games service whose sign-in reports only when the test says so; everything else goes to the local one.
class HeldSignIn final : public engine::GamesService {
 public:
  explicit HeldSignIn(engine::GamesService& inner) : _inner(inner) {}
  void Report(bool success) {
    if (auto done = std::exchange(_pending, nullptr)) done(success);
  }
  void Activate() override { _inner.Activate(); }
  void SignIn(ResultCallback done) override { _pending = std::move(done); }
  bool IsSignedIn() const override { return _inner.IsSignedIn(); }
  void SubmitScore(std::string_view id, std::int64_t score, ResultCallback done) override {
    _inner.SubmitScore(id, score, std::move(done));
  }
  void LoadPlayerCenteredScores(std::string_view id, int rows, PageCallback done) override {
    _inner.LoadPlayerCenteredScores(id, rows, std::move(done));
  }
  void IncrementAchievement(std::string_view id, int steps, ResultCallback done) override {
    _inner.IncrementAchievement(id, steps, std::move(done));
  }
  void UnlockAchievement(std::string_view id, ResultCallback done) override {
    _inner.UnlockAchievement(id, std::move(done));
  }
  void ShowLeaderboardUI(std::string_view id) override { _inner.ShowLeaderboardUI(id); }
  void ShowAchievementsUI() override { _inner.ShowAchievementsUI(); }
  void Pump() override { _inner.Pump(); }
  nlohmann::json ReportState() const override { return _inner.ReportState(); }

 private:
  engine::GamesService& _inner;
  ResultCallback _pending;
};

constexpr double MENU_SETTLED = 9.0;  // the intro is over and every menu button takes taps

struct StartScreenTest : ::testing::Test {
  LevelWorld world{false};

  StartScreen& screen() {
    for (const auto& o : world.engine.objects())
      if (auto* s = o->GetComponent<StartScreen>()) return *s;
    throw std::runtime_error("no start screen");
  }
  // A tap at the centre of the button, through the hit test; true when it clicked that button.
  bool Tap(const CustomUIButton& b) {
    auto& ui = *world.engine.system<engine::ui::UiSystem>();
    const auto rect = ui.RectOf(b.object());
    return rect && ui.Tap(rect->center()).button == &b.button();
  }
  void Open() { ASSERT_TRUE(world.engine.LoadSceneNow(StartScreen::SCENE)); }
  void SaveGame(int index, int lives, int score) {
    world.settings.Set(GameData::PREFS_LAST_LEVEL_IND_ID, index);
    world.settings.Set(GameData::PREFS_LIVES_ID, lives);
    world.settings.Set(GameData::PREFS_SCORE_ID, score);
  }
  void Press(engine::Key key) {
    world.input.SetKey(key, true);
    world.Frame();
    world.input.SetKey(key, false);
  }
  std::string Focused() {
    const engine::ui::Button* focused = world.engine.system<engine::ui::UiSystem>()->focused();
    return focused ? focused->object().name() : "";
  }
  // Taps and runs until the white screen has covered the title and the next scene has started.
  void TapAndLeave(const CustomUIButton& b) {
    ASSERT_TRUE(Tap(b)) << b.object().name();
    world.Run(1.2);
  }
};

TEST_F(StartScreenTest, AFirstRunStoresLivesAndScoreButNoLevelAndNewGameStartsTheTutorialAtOnce) {
  Open();
  world.RunUntil(MENU_SETTLED);
  EXPECT_TRUE(screen().progressLoaded());
  EXPECT_EQ(world.settings.Get(GameData::PREFS_LIVES_ID), 10);
  EXPECT_TRUE(world.settings.Has(GameData::PREFS_SCORE_ID));
  EXPECT_EQ(world.settings.Get(GameData::PREFS_SCORE_ID), 0);
  EXPECT_FALSE(world.settings.Has(GameData::PREFS_LAST_LEVEL_IND_ID));
  EXPECT_TRUE(screen().btnContinue().object().activeSelf()) << "Continue is shown";
  EXPECT_FALSE(screen().btnContinue().interactable()) << "but cannot be pressed";
  EXPECT_FALSE(GameData::DEBUGGING_LEVEL);

  TapAndLeave(screen().btnNewGame());
  EXPECT_EQ(world.engine.activeSceneName(), "LevelTutorial") << "no question without a game to lose";
  EXPECT_EQ(GameData::lives, 10);
  EXPECT_EQ(GameData::score, 0);
  EXPECT_EQ(static_cast<int>(GameData::lastLevelInd), 0);
}

TEST_F(StartScreenTest, ContinueLoadsTheSavedLevelWithTheStoredLivesAndScore) {
  SaveGame(7, 4, 12345);
  Open();
  world.RunUntil(MENU_SETTLED);
  ASSERT_TRUE(screen().btnContinue().interactable());
  TapAndLeave(screen().btnContinue());
  EXPECT_EQ(world.engine.activeSceneName(), "Hollow");
  EXPECT_EQ(static_cast<int>(GameData::lastLevelInd), 7);
  EXPECT_EQ(GameData::lives, 4);
  EXPECT_EQ(GameData::score, 12345);
}

TEST_F(StartScreenTest, NewGameOverASavedGameAsksAndBackBringsTheMenuBack) {
  SaveGame(7, 4, 12345);
  Open();
  world.RunUntil(MENU_SETTLED);
  ASSERT_TRUE(Tap(screen().btnNewGame()));
  world.Run(2.0);
  EXPECT_EQ(screen().state(), StartScreen::State::Confirmation);
  EXPECT_EQ(world.engine.activeSceneName(), StartScreen::SCENE);
  EXPECT_TRUE(screen().btnConfirmNewGame().interactable());
  EXPECT_TRUE(screen().btnBack().interactable());
  EXPECT_FALSE(screen().btnNewGame().object().activeSelf()) << "the menu has gone";
  EXPECT_EQ(world.settings.Get(GameData::PREFS_LAST_LEVEL_IND_ID), 7) << "nothing deleted yet";

  ASSERT_TRUE(Tap(screen().btnBack()));
  world.Run(2.0);
  EXPECT_EQ(screen().state(), StartScreen::State::Menu);
  EXPECT_FALSE(screen().btnConfirmNewGame().object().activeSelf());
  for (CustomUIButton* b : {&screen().btnContinue(), &screen().btnNewGame(), &screen().btnRate(),
                            &screen().btnLeaderboard(), &screen().btnAchievements()})
    EXPECT_TRUE(b->interactable()) << b->object().name();
}

TEST_F(StartScreenTest, ConfirmingANewGameDeletesTheSavedGameAndStartsLevelZero) {
  SaveGame(7, 4, 12345);
  Open();
  world.RunUntil(MENU_SETTLED);
  ASSERT_TRUE(Tap(screen().btnNewGame()));
  world.Run(2.0);
  TapAndLeave(screen().btnConfirmNewGame());
  EXPECT_EQ(world.engine.activeSceneName(), "LevelTutorial");
  EXPECT_EQ(static_cast<int>(GameData::lastLevelInd), 0);
  EXPECT_EQ(GameData::lives, 10);
  EXPECT_EQ(GameData::score, 0);
  EXPECT_EQ(world.settings.Get(GameData::PREFS_LIVES_ID), 10);
  EXPECT_EQ(world.settings.Get(GameData::PREFS_SCORE_ID), 0);
}

// A slow sign-in: the menu is up before the progress is read. New Game must still not throw the saved game away.
TEST_F(StartScreenTest, NewGameAsksBeforeTheSignInHasReportedWhenAGameIsStored) {
  HeldSignIn held(world.games);
  world.engine.Provide<engine::GamesService>(&held);
  SaveGame(7, 4, 12345);
  Open();
  world.RunUntil(MENU_SETTLED);
  ASSERT_FALSE(screen().progressLoaded());
  EXPECT_FALSE(screen().btnContinue().interactable()) << "Continue's state is fixed when the menu shows";
  ASSERT_TRUE(Tap(screen().btnNewGame()));
  world.Run(2.0);
  EXPECT_EQ(screen().state(), StartScreen::State::Confirmation);
  EXPECT_EQ(world.settings.Get(GameData::PREFS_LAST_LEVEL_IND_ID), 7);

  held.Report(false);  // a failed sign-in still reads the progress
  EXPECT_TRUE(screen().progressLoaded());
  EXPECT_EQ(static_cast<int>(GameData::lastLevelInd), 7);
  ASSERT_TRUE(Tap(screen().btnBack()));
  world.Run(2.0);
  EXPECT_TRUE(screen().btnContinue().interactable()) << "Back shows Continue again, now with the progress";
}

TEST_F(StartScreenTest, ThePlayerImageRisesLinearlyByItsOffsetOverSixSeconds) {
  Open();
  const float place = screen().playerImage().localPosition().y;  // the layout's, before the first frame
  world.Frame();
  EXPECT_NEAR(screen().playerImage().localPosition().y, place - StartScreen::PLAYER_IMAGE_OFFSET, 0.5)
      << "it starts below its place";
  world.Run(3.0);
  EXPECT_NEAR(screen().playerImage().localPosition().y, place - StartScreen::PLAYER_IMAGE_OFFSET / 2.0, 0.5)
      << "halfway at half the time: linear, not eased";
  world.Run(3.5);
  EXPECT_NEAR(screen().playerImage().localPosition().y, place, 0.5);
}

TEST_F(StartScreenTest, ComingBackToTheTitleFindsTheNoiseOverlayInsteadOfMakingASecond) {
  Open();
  world.Run(0.5);
  Open();
  world.Run(0.5);
  int overlays = 0;
  for (const auto& o : world.engine.objects())
    if (o->GetComponent<game::GlobalNoise>() && !o->destroyRequested()) ++overlays;
  EXPECT_EQ(overlays, 1);
}

TEST_F(StartScreenTest, TheLeaderboardAndAchievementButtonsOpenTheServiceViews) {
  std::vector<std::string> opened;
  world.games.SetLeaderboardView([&](std::string_view id) { opened.push_back("leaderboard " + std::string(id)); });
  world.games.SetAchievementsView([&] { opened.push_back("achievements"); });
  Open();
  world.RunUntil(MENU_SETTLED);
  ASSERT_TRUE(Tap(screen().btnLeaderboard()));
  ASSERT_TRUE(Tap(screen().btnAchievements()));
  EXPECT_EQ(opened, (std::vector<std::string>{"leaderboard " + GameData::LEADERBOARD_ID, "achievements"}));
  EXPECT_EQ(screen().state(), StartScreen::State::Menu);
}

TEST_F(StartScreenTest, TheKeyboardReachesEveryButtonAndEscapeAnswersBack) {
  SaveGame(7, 4, 12345);
  Open();
  world.RunUntil(MENU_SETTLED);
  for (const char* name : {"BtnContinue", "BtnNewGame", "BtnRate", "BtnLeaderboard", "BtnAchievements"}) {
    Press(engine::Key::Down);  // the first press shows the focus on the first button
    EXPECT_EQ(Focused(), name);
  }
  Press(engine::Key::Up);
  Press(engine::Key::Up);
  Press(engine::Key::Up);
  ASSERT_EQ(Focused(), "BtnNewGame");
  Press(engine::Key::Enter);
  world.Run(2.0);
  ASSERT_EQ(screen().state(), StartScreen::State::Confirmation);
  // The focus moves on from New Game, which has gone, to the first answer.
  EXPECT_EQ(Focused(), "BtnConfirmNewGame");
  Press(engine::Key::Down);
  EXPECT_EQ(Focused(), "BtnBack");
  Press(engine::Key::Escape);
  EXPECT_EQ(screen().state(), StartScreen::State::Menu);
  EXPECT_EQ(world.settings.Get(GameData::PREFS_LAST_LEVEL_IND_ID), 7) << "Escape never confirms";
}

struct ResolutionCase {
  const char* what;
  engine::Vec2 size;
  engine::Vec2 safeArea;
  engine::Vec2 expected;
};

TEST(StartScreenResolution, PhonesRender720WideFromTheSafeAreaAndEverythingElseAtItsOwnSize) {
  const ResolutionCase cases[] = {
      {"phone with a full safe area", {1080, 2160}, {1080, 2160}, {720, 1440}},
      {"phone with a notch", {1080, 2340}, {1080, 2210}, {720, 1473}},
      {"desktop landscape window", {1280, 720}, {1280, 720}, {1280, 720}},
      {"square window", {900, 900}, {900, 900}, {900, 900}},
      {"phone-shaped but no safe area", {1080, 2340}, {0, 0}, {1080, 2340}},
      {"empty screen", {0, 0}, {0, 0}, {0, 0}},
  };
  for (const ResolutionCase& c : cases) {
    engine::Screen screen;
    screen.size = c.size;
    screen.safeAreaMin = {0, 0};
    screen.safeAreaMax = c.safeArea;
    const engine::Vec2 r = StartScreen::RenderResolution(screen);
    EXPECT_EQ(r, c.expected) << c.what << ": " << r.x << "x" << r.y;
  }
}

}  // namespace
