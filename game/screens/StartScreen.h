#pragma once
// The title screen, the first scene of every run and the one the pause menu and the end-of-game screen return
// to. When created it sets the process up: out of direct-start mode, the noise overlay, the render resolution,
// the games service and the player's sign-in, the banner; the saved progress is read once the sign-in has
// reported (whatever its outcome). Then the intro: the white fades out, the player image rises, the start-screen
// music starts and the title writes itself; the menu follows. From the menu the player continues the saved
// game, starts a new one (asked to confirm when there is progress to lose), rates the game, or opens the games
// service's leaderboard or achievements; the gear beside the menu opens the settings screen above it.
//
// On desktop the keyboard and a controller move the focus over the menu's buttons (the canvas' navigation);
// Escape or a controller's Start button presses Back while the new-game question is up.
//
// Content fields (object paths inside the scene, all required):
//   title                         GameTitle        the animated title
//   btnContinue, btnNewGame,
//   btnRate, btnLeaderboard,
//   btnAchievements               CustomUIButton   the menu, top to bottom
//   btnSettings                   CustomUIButtonIcon  the gear beside the menu, shown and hidden with it
//   newGameAlert                  CustomUILabel    the warning before a new game overwrites saved progress
//   btnConfirmNewGame, btnBack    CustomUIButton   the answers to it
//   credits, creditsBottom        CustomUILabel    credit lines
//   playerImage                   RectTransform    the player image that rises during the intro
#include <array>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
struct Screen;
namespace ui {
class RectTransform;
}
}  // namespace engine

namespace game {

class CustomUIButton;
class CustomUIButtonIcon;
class CustomUILabel;
class DebugUI;
class GameTitle;
class GlobalNoise;

class StartScreen : public engine::Component {
 public:
  static constexpr const char* SCENE = "StartScreen";
  static constexpr int PLAYER_IMAGE_OFFSET = 80;             // UI units below its place where the image starts
  static constexpr float PLAYER_IMAGE_ENTER_DURATION = 6.0f;
  // A phone renders 720 pixels wide, as tall as its safe area's shape asks.
  static constexpr float PHONE_RENDER_WIDTH = 720.0f;
  // A portrait screen at least this many times as tall as wide counts as a phone's.
  static constexpr float PHONE_MIN_ASPECT = 1.5f;

  enum class State { Intro, Menu, Confirmation, Leaving };

  static void Describe(engine::Fields<StartScreen>& f);

  // The render resolution for this screen: on a phone-shaped portrait screen 720 wide and
  // trunc(safe-area height / safe-area width x 720) high; anywhere else (a desktop window, an empty safe area)
  // the screen's own pixel size.
  static engine::Vec2 RenderResolution(const engine::Screen& screen);

  State state() const { return _state; }
  // The sign-in has reported and the saved progress is in the game data.
  bool progressLoaded() const { return _progressLoaded; }
  GameTitle& title() const { return *_title; }
  CustomUIButton& btnContinue() const { return *_btnContinue; }
  CustomUIButton& btnNewGame() const { return *_btnNewGame; }
  CustomUIButton& btnConfirmNewGame() const { return *_btnConfirmNewGame; }
  CustomUIButton& btnBack() const { return *_btnBack; }
  CustomUIButton& btnRate() const { return *_btnRate; }
  CustomUIButton& btnLeaderboard() const { return *_btnLeaderboard; }
  CustomUIButton& btnAchievements() const { return *_btnAchievements; }
  CustomUIButtonIcon& btnSettings() const { return *_btnSettings; }
  CustomUILabel& newGameAlert() const { return *_newGameAlert; }
  engine::ui::RectTransform& playerImage() const { return *_playerImageRect; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void FixRenderResolution();
  void InitAds();
  void OnGamesServiceAuthenticateSuccess(bool success);
  // Lives and score from the stored settings (10 and 0 written when absent), the level index (never written).
  void SetupGameDataAndPrefs();
  void DeleteSavedProgress();
  // A saved game exists: in the game data once the sign-in has reported, in the stored settings before that.
  bool HasSavedProgress() const;
  engine::Routine EnterPlayerImage();

  void StartIntro();
  void ShowMenu();
  // Shows the menu's five buttons from `delay` on, `stagger` apart; Continue disabled without a game in progress.
  void ShowMenuButtons(float delay, float stagger);

  // --- Button callbacks ---------------------------------------------------------------------------------------
  void NewGame();
  void ConfirmNewGame();
  void Back();
  void ShowWhiteScreen();
  void LoadLastLevel();
  void GoToRatePage();
  void ShowLeaderboard();
  void ShowAchievements();
  void OpenSettings();

  // The menu's five buttons, top to bottom.
  std::array<CustomUIButton*, 5> MenuButtons() const;

  engine::Ref<GameTitle> _title;
  engine::Ref<CustomUIButton> _btnContinue;
  engine::Ref<CustomUIButton> _btnNewGame;
  engine::Ref<CustomUILabel> _newGameAlert;
  engine::Ref<CustomUIButton> _btnConfirmNewGame;
  engine::Ref<CustomUIButton> _btnBack;
  engine::Ref<CustomUIButton> _btnRate;
  engine::Ref<CustomUIButton> _btnLeaderboard;
  engine::Ref<CustomUIButton> _btnAchievements;
  engine::Ref<CustomUIButtonIcon> _btnSettings;
  engine::Ref<CustomUILabel> _credits;
  engine::Ref<CustomUILabel> _creditsBottom;
  engine::Ref<engine::ui::RectTransform> _playerImageRect;

  engine::Ref<GlobalNoise> _globalNoise;
  engine::Ref<DebugUI> _debugUI;
  State _state = State::Intro;
  bool _progressLoaded = false;
};

}  // namespace game
