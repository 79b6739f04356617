// The local games service's own views as the player sees them: the leaderboard's ranks, scores and the player's
// marked row, the achievements unlocked or on their way, and closing them by tap, keyboard and controller.
#include "engine/ui/LocalGamesView.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "UiTestScene.h"
#include "engine/core/Log.h"
#include "engine/input/InputState.h"
#include "engine/services/LocalGamesService.h"
#include "engine/services/ServicePump.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {
namespace {

// Drives the view through a real engine and a local service filled with made-up rivals and
// achievements, then reads back the texts and active flags of the row objects. The fixture
// provides the services, screen and input, and installs UiSystem before the view. Each test opens
// a view through the service, runs a frame so that the view can take up the request, and then acts
// by key, pad, tap or drag. Input has to be set before the frame helper is called, since it runs
// the engine first and begins the next input frame afterwards.
constexpr const char* kBoard = "board";
constexpr float kFrame = 1.0f / 60.0f;

// Rival scores fall in steps of 100 from 100 * rivals, so three rivals get 300, 200 and 100, and
// thirty get 3000 down to 100. Only "steps" has a target; the order of the texts is the order the
// achievements test expects in the rows.
LocalGamesServiceConfig Config(int rivals = 3) {
  LocalGamesServiceConfig config;
  config.requireSignIn = false;
  config.playerName = "Me";
  config.achievementTargets = {{"steps", 10}};
  config.achievementTexts = {{"once", "Once", "Do it once."},
                             {"steps", "Steps", "Do it ten times."},
                             {"never", "Never", "Not yet."}};
  for (int i = 0; i < rivals; ++i) {
    config.rivals.push_back({"Rival" + std::to_string(i), -1, 100 * (rivals - i), false});
  }
  return config;
}

// Searches depth first below the object, which is itself not compared, and returns the first match
// or nullptr. Both views use the same row names, so callers start from one view's root.
SceneObject* Descendant(SceneObject& object, const std::string& name) {
  for (Transform* child : object.transform().children()) {
    if (child->object().name() == name) return &child->object();
    if (SceneObject* found = Descendant(child->object(), name)) return found;
  }
  return nullptr;
}

// What a row shows: its texts and whether it is marked as the player's.
struct Shown {
  std::string rank, name, status;
  bool marked = false;
  bool operator==(const Shown&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Shown& s) {
  return out << "{" << s.rank << " " << s.name << " " << s.status << (s.marked ? " marked}" : "}");
}

// A phone with a notch, one pixel per reference unit; a game screen with one button sits below the views.
class LocalGamesViewTest : public ::testing::Test {
 protected:
  // The default of three rivals lets TEST_F construct the fixture without arguments;
  // LongLeaderboardTest passes 30. The menu is built last because its objects need a started scene
  // to live in.
  explicit LocalGamesViewTest(int rivals = 3) : games("", Config(rivals)) {
    SetVerboseLog(false);
    screen = ui_test::NotchedPhone();
    engine.Provide<Screen>(&screen);
    engine.Provide<InputState>(&input);
    engine.Provide<GamesService>(&games);
    engine.Provide<LocalGamesService>(&games);
    engine.AddSystem(std::make_unique<ServicePump>());
    ui = &UiSystem::Install(engine);
    view = &LocalGamesView::Install(engine);
    engine.StartEmptyScene("Start");
    SceneObject& menu = ui_test::Canvas(engine, "Menu", 10);
    gameButton = &ui_test::PlainButton(engine, "BtnGame", menu, {0, 0}, {300, 120}, &gameClicks);
    Frame();
  }

  void Frame() {
    engine.RunFrame(kFrame);
    input.BeginFrame();
  }
  // Holds the key for one frame and lets go afterwards, so calls in a row are separate presses
  // rather than one long hold.
  void Press(Key key) {
    input.SetKey(key, true);
    Frame();
    input.SetKey(key, false);
  }
  void Press(PadButton button) {
    input.SetPad(button, true);
    Frame();
    input.SetPad(button, false);
  }
  void OpenLeaderboard() {
    games.ShowLeaderboardUI(kBoard);
    Frame();
    ASSERT_EQ(view->open(), LocalGamesView::View::Leaderboard);
  }
  void OpenAchievements() {
    games.ShowAchievementsUI();
    Frame();
    ASSERT_EQ(view->open(), LocalGamesView::View::Achievements);
  }
  // Reads the rows on show from top to bottom, leaving out those that are absent or switched off.
  // A shown row must have Rank, Name and Status texts and a Marker, since the lookups are
  // dereferenced directly.
  std::vector<Shown> Rows(SceneObject& root) {
    std::vector<Shown> rows;
    for (int i = 0; i < LocalGamesView::ROWS; ++i) {
      SceneObject* row = Descendant(root, "Row" + std::to_string(i));
      if (!row || !row->activeSelf()) continue;
      auto text = [&](const char* name) { return Descendant(*row, name)->GetComponent<Text>()->text(); };
      rows.push_back({text("Rank"), text("Name"), text("Status"), Descendant(*row, "Marker")->activeSelf()});
    }
    return rows;
  }
  // Only a missing object records a failure; one that exists but is not laid out just gives a
  // default rect. EXPECT is used because ASSERT cannot stand in a function that returns a value.
  PixelRect RectOf(const std::string& name) {
    SceneObject* object = engine.Find(name);
    EXPECT_NE(object, nullptr) << name;
    return object ? ui->RectOf(*object).value_or(PixelRect{}) : PixelRect{};
  }

  LocalGamesService games;  // services outlive the engine
  Screen screen;
  InputState input;
  Engine engine;
  UiSystem* ui = nullptr;
  LocalGamesView* view = nullptr;
  Button* gameButton = nullptr;
  int gameClicks = 0;
};

TEST_F(LocalGamesViewTest, TheLeaderboardRanksTheRivalsAndThePlayerBestFirstAndMarksThePlayer) {
  struct Case {
    const char* name;
    int score;  // below 0: the player has none
    std::vector<Shown> rows;
  };
  const Case cases[] = {
      {"between the rivals", 250,
       {{"1", "Rival0", "300", false}, {"2", "Me", "250", true}, {"3", "Rival1", "200", false},
        {"4", "Rival2", "100", false}}},
      {"no score yet", -1,
       {{"1", "Rival0", "300", false}, {"2", "Rival1", "200", false}, {"3", "Rival2", "100", false},
        {"-", "Me", "no score yet", true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has a service of its own, so the 250 of the first is not there in the second,
    // where the player must have no score. 250 falls between 300 and 200 and takes rank 2.
    LocalGamesService fresh("", Config());
    engine.Provide<LocalGamesService>(&fresh);
    if (c.score >= 0) fresh.SubmitScore(kBoard, c.score, {});
    Frame();
    fresh.ShowLeaderboardUI(kBoard);
    Frame();
    ASSERT_TRUE(view->leaderboard()->activeSelf());
    EXPECT_FALSE(view->achievements()->activeSelf());
    EXPECT_EQ(Rows(*view->leaderboard()), c.rows);
    // The local service ends with this loop pass, so the view is closed and the engine handed back
    // to the fixture's service before that.
    Press(Key::Escape);
    engine.Provide<LocalGamesService>(&games);
    Frame();
  }
}

TEST_F(LocalGamesViewTest, TheAchievementsShowUnlockedOrTheirStepsInTheConfiguredOrder) {
  games.UnlockAchievement("once", {});
  games.IncrementAchievement("steps", 3, {});
  OpenAchievements();
  EXPECT_EQ(Rows(*view->achievements()),
            (std::vector<Shown>{{"", "Once", "Unlocked", false}, {"", "Steps", "3/10", false}, {"", "Never", "Locked", false}}));
  EXPECT_EQ(Descendant(*Descendant(*view->achievements(), "Row1"), "Description")->GetComponent<Text>()->text(),
            "Do it ten times.");

  // 3 + 20 passes the target of 10, and the row must then read "Unlocked", not a count such as
  // 23/10.
  games.IncrementAchievement("steps", 20, {});
  Frame();
  EXPECT_EQ(Rows(*view->achievements())[1].status, "Unlocked") << "the open view follows the service";
}

TEST_F(LocalGamesViewTest, EachViewCoversTheGameAndClosesByTapEscapeOrController) {
  struct Case {
    const char* name;
    LocalGamesView::View view;
    const char* close;
    std::function<void()> act;
  };
  const Case cases[] = {
      {"leaderboard, tapped", LocalGamesView::View::Leaderboard, LocalGamesView::CLOSE_LEADERBOARD_NAME,
       [this] {
         ui->Tap(RectOf(LocalGamesView::CLOSE_LEADERBOARD_NAME).center());
         Frame();
       }},
      {"achievements, tapped", LocalGamesView::View::Achievements, LocalGamesView::CLOSE_ACHIEVEMENTS_NAME,
       [this] {
         ui->Tap(RectOf(LocalGamesView::CLOSE_ACHIEVEMENTS_NAME).center());
         Frame();
       }},
      {"Escape", LocalGamesView::View::Leaderboard, LocalGamesView::CLOSE_LEADERBOARD_NAME,
       [this] { Press(Key::Escape); }},
      {"pad B", LocalGamesView::View::Achievements, LocalGamesView::CLOSE_ACHIEVEMENTS_NAME,
       [this] { Press(PadButton::B); }},
      {"pad Back", LocalGamesView::View::Leaderboard, LocalGamesView::CLOSE_LEADERBOARD_NAME,
       [this] { Press(PadButton::Back); }},
      {"Enter on the focused close button", LocalGamesView::View::Achievements,
       LocalGamesView::CLOSE_ACHIEVEMENTS_NAME,
       [this] {
         // A failed ASSERT leaves only this lambda, before Enter is sent; the loop goes on and
         // finds the view still open.
         Press(Key::Tab);
         ASSERT_NE(ui->focused(), nullptr);
         EXPECT_EQ(ui->focused()->object().name(), LocalGamesView::CLOSE_ACHIEVEMENTS_NAME) << "not the game's";
         Press(Key::Enter);
       }},
  };
  const PixelRect gameRect = RectOf("BtnGame");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.view == LocalGamesView::View::Leaderboard) OpenLeaderboard();
    else OpenAchievements();
    const PixelRect close = RectOf(c.close);
    EXPECT_GE(close.min.y, screen.safeAreaMin.y) << "reachable below the notch";
    EXPECT_LE(close.max.x, screen.safeAreaMax.x);
    const Hit underneath = ui->Tap(gameRect.center());
    EXPECT_EQ(underneath.button, nullptr) << "the view covers the game";
    EXPECT_NE(underneath.blocker, nullptr);
    EXPECT_EQ(gameClicks, 0);

    c.act();
    EXPECT_EQ(view->open(), LocalGamesView::View::None);
    EXPECT_EQ(view->openName(), nullptr);
    EXPECT_FALSE(view->leaderboard()->activeSelf());
    EXPECT_FALSE(view->achievements()->activeSelf());
    EXPECT_EQ(ui->Tap(gameRect.center()).button, gameButton) << "the game is reachable again";
    // The tap just made clicked the game's button, so the count is cleared for the next pass,
    // which expects 0 while its view is open.
    gameClicks = 0;
  }
}

TEST_F(LocalGamesViewTest, AnOpenViewSurvivesASceneLoad) {
  OpenAchievements();
  engine.StartEmptyScene("Next");
  Frame();
  EXPECT_TRUE(view->achievements()->activeSelf());
  EXPECT_STREQ(view->openName(), "achievements");
  Press(Key::Escape);
  EXPECT_FALSE(view->achievements()->activeSelf());
}

class LongLeaderboardTest : public LocalGamesViewTest {
 protected:
  LongLeaderboardTest() : LocalGamesViewTest(30) {}
};

TEST_F(LongLeaderboardTest, ALongListOpensAtThePlayerAndScrollsWithinItsEnds) {
  // Sixteen rivals, from 3000 down to 1500, are ahead of 1450.
  games.SubmitScore(kBoard, 1450, {});  // 17th of 31
  OpenLeaderboard();
  std::vector<Shown> rows = Rows(*view->leaderboard());
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(LocalGamesView::ROWS));
  EXPECT_EQ(rows[LocalGamesView::ROWS / 2], (Shown{"17", "Me", "1450", true})) << "the player's row in the middle";

  // Rank 17 is index 16, and with the first row at 10 it sits in slot 6, the middle one. One press
  // moves the list on to 11; the top rank is one more than that because ranks start at 1.
  Press(Key::Down);
  EXPECT_EQ(Rows(*view->leaderboard()).front().rank, std::to_string(view->firstRow() + 1));
  EXPECT_EQ(view->firstRow(), 11);
  // Forty presses are more than the 31 entries, so the list has to stop by itself with the last
  // entry in the last slot, and at 0 on the way back.
  for (int i = 0; i < 40; ++i) Press(PadButton::DPadDown);
  EXPECT_EQ(view->firstRow(), 31 - LocalGamesView::ROWS);
  EXPECT_EQ(Rows(*view->leaderboard()).back().rank, "31");
  for (int i = 0; i < 40; ++i) Press(Key::Up);
  EXPECT_EQ(view->firstRow(), 0);
  EXPECT_EQ(Rows(*view->leaderboard()).front().rank, "1");
}

TEST_F(LongLeaderboardTest, ADragOnTheListScrollsItByWholeRows) {
  games.SubmitScore(kBoard, 1450, {});
  OpenLeaderboard();
  ASSERT_EQ(view->firstRow(), 10);
  const Vec2 start = RectOf("Row8").center();
  const float row = 88.0f;  // one reference unit per pixel here
  input.PushPointer({PointerEvent::Type::Down, start, 0});
  Frame();
  // 274 pixels up are three rows of 88 with 10 left over; the rest does not count, and the first
  // row goes from 10 to 13.
  input.PushPointer({PointerEvent::Type::Move, start - Vec2(0, 3 * row + 10), 0});
  Frame();
  EXPECT_EQ(view->firstRow(), 13) << "a finger moving up brings later rows";
  // The move and the release arrive in the same frame, and the move must still count. Two rows
  // below the start of the drag gives 10 - 2 = 8, so rank 9 is on top.
  input.PushPointer({PointerEvent::Type::Move, start + Vec2(0, 2 * row), 0});
  input.PushPointer({PointerEvent::Type::Up, start + Vec2(0, 2 * row), 0});
  Frame();
  EXPECT_EQ(view->firstRow(), 8);
  EXPECT_EQ(Rows(*view->leaderboard()).front().rank, "9");
  input.PushPointer({PointerEvent::Type::Move, start - Vec2(0, 5 * row), 0});
  Frame();
  EXPECT_EQ(view->firstRow(), 8) << "the drag ended with the release";
  EXPECT_EQ(view->open(), LocalGamesView::View::Leaderboard) << "a drag is no tap on the close button";
}

}  // namespace
}  // namespace engine::ui
