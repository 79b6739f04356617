/*
 * Runs the title screen as a chain of callbacks. Start hides the menu and lets the white lift, the
 * end of that starts the music and the title, and the title's callback brings in the menu. The
 * sign-in asked for in Awake runs beside this chain, so the menu may be up before the saved
 * progress is in GameData. From then on _state follows the player between the menu, the new-game
 * question and leaving, where the buttons are locked, the white returns and its callback loads the
 * level. Callbacks handed to the services and overlays hold an engine::Ref and test it, because
 * they may fire after this scene is gone.
 */
#include "game/screens/StartScreen.h"

#include <cassert>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/InputState.h"
#include "engine/platform/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/services/AnalyticsClient.h"
#include "engine/services/SocialClient.h"
#include "engine/storage/Settings.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/AudioManager.h"
#include "game/core/GameData.h"
#include "game/screens/GameTitle.h"
#include "game/services/GamesServiceController.h"
#include "game/services/VideoAdsController.h"
#include "game/ui/CustomUIButton.h"
#include "game/ui/CustomUIButtonIcon.h"
#include "game/ui/CustomUILabel.h"
#include "game/ui/DebugUI.h"
#include "game/ui/GlobalNoise.h"
#include "game/ui/SettingsMenu.h"
#include "game/ui/WhiteScreen.h"
#include "game/ui/detail/BackKey.h"
#include "game/ui/detail/StorePage.h"

namespace game {

ENGINE_REGISTER_COMPONENT(StartScreen);

namespace {
constexpr float MENU_STAGGER = 0.25f;    // between the menu's widgets when it first shows
constexpr float SWITCH_STAGGER = 0.1f;   // between widgets when switching to and from the new-game question

// Stored settings are a precondition here, unlike the Screen, analytics and social services, which
// are tested for null and skipped when absent.
engine::Settings& Prefs(engine::Engine& engine) {
  engine::Settings* settings = engine.service<engine::Settings>();
  assert(settings && "stored settings are not provided to the engine");
  return *settings;
}
}  // namespace

void StartScreen::Describe(engine::Fields<StartScreen>& f) {
  // The strings are the keys the scene content uses. Since each one is required, the rest of the
  // class uses these references without testing them.
  f.Required("title", &StartScreen::_title)
      .Required("btnContinue", &StartScreen::_btnContinue)
      .Required("btnNewGame", &StartScreen::_btnNewGame)
      .Required("newGameAlert", &StartScreen::_newGameAlert)
      .Required("btnConfirmNewGame", &StartScreen::_btnConfirmNewGame)
      .Required("btnBack", &StartScreen::_btnBack)
      .Required("btnRate", &StartScreen::_btnRate)
      .Required("btnLeaderboard", &StartScreen::_btnLeaderboard)
      .Required("btnAchievements", &StartScreen::_btnAchievements)
      .Required("btnSettings", &StartScreen::_btnSettings)
      .Required("credits", &StartScreen::_credits)
      .Required("creditsBottom", &StartScreen::_creditsBottom)
      .Required("playerImage", &StartScreen::_playerImageRect);
}

engine::Vec2 StartScreen::RenderResolution(const engine::Screen& screen) {
  // The shape test uses the full screen, the height the safe area. A 1080x2400 screen with a
  // 1080x2160 safe area passes, as 2400 >= 1.5 x 1080 = 1620, and renders at 720 x (2160 / 1080 x
  // 720) = 720x1440. The tests for sizes above zero also keep the division below from dividing by
  // zero.
  const engine::Vec2 safe = screen.safeAreaSize();
  const bool phone = safe.x > 0.0f && safe.y > 0.0f && screen.size.x > 0.0f &&
                     screen.size.y >= PHONE_MIN_ASPECT * screen.size.x;
  if (!phone) return screen.size;
  return {PHONE_RENDER_WIDTH, std::trunc(safe.y / safe.x * PHONE_RENDER_WIDTH)};
}

// The order matters to NewGame, which hides the buttons one after another in this sequence.
std::array<CustomUIButton*, 5> StartScreen::MenuButtons() const {
  return {_btnContinue.get(), _btnNewGame.get(), _btnRate.get(), _btnLeaderboard.get(), _btnAchievements.get()};
}

// --- Creation: the process is set up ----------------------------------------------------------------------------

void StartScreen::Awake() {
  GameData::DEBUGGING_LEVEL = false;
  if (GameData::SHOW_DEBUG_UI) _debugUI = DebugUI::Instance();

  // Coming back from a level or the ending recreates this scene; the overlay made the first time is still there.
  engine::SceneObject* noise = engine().Find(GlobalNoise::NAME);
  if (!noise) noise = engine().Instantiate(GlobalNoise::TEMPLATE);
  if (noise) _globalNoise = noise->GetComponent<GlobalNoise>();

  FixRenderResolution();

  GamesServiceController::Activate();
  // Without a games service the callback runs with false before Authenticate returns, so the
  // progress is then loaded inside Awake. With a service the answer may come after the scene has
  // been left, hence the Ref.
  GamesServiceController::Authenticate([screen = engine::Ref<StartScreen>(this)](bool success) {
    if (screen) screen->OnGamesServiceAuthenticateSuccess(success);
  });
  InitAds();
}

void StartScreen::FixRenderResolution() {
  engine::Screen* screen = engine().service<engine::Screen>();
  if (!screen) return;
  GameData::originalResolution = screen->size;
  GameData::originalSafeArea = screen->safeAreaSize();
  screen->renderResolution = RenderResolution(*screen);
  engine::LogInfo("StartScreen: render resolution " + std::to_string(int(screen->renderResolution.x)) + "x" +
                  std::to_string(int(screen->renderResolution.y)));
}

void StartScreen::InitAds() {
  VideoAdsController& ads = VideoAdsController::Instance();
  ads.Init();
  ads.ShowBanner();
}

void StartScreen::OnGamesServiceAuthenticateSuccess(bool success) {
  engine::LogInfo(std::string("StartScreen: sign-in ") + (success ? "succeeded" : "failed"));
  SetupGameDataAndPrefs();
}

void StartScreen::SetupGameDataAndPrefs() {
  engine::Settings& prefs = Prefs(engine());
  // An absent key reads as 0: lives of 0 count as none stored. Both keys end up stored, in one write.
  const int lives = prefs.Get(GameData::PREFS_LIVES_ID);
  // A stored 0 or a missing key becomes START_LIVES, while a stored 3 stays 3. The write comes
  // before the reset below, which takes its values from the settings.
  prefs.SetMany({{GameData::PREFS_LIVES_ID, lives == 0 ? GameData::START_LIVES : lives},
                 {GameData::PREFS_SCORE_ID, prefs.Get(GameData::PREFS_SCORE_ID)}});
  // The level index is never written here; reading it back (checked against the table) selects the level.
  GameData::ResetLivesScoreLevelInd();
  _progressLoaded = true;
}

void StartScreen::DeleteSavedProgress() {
  // One write: a half-deleted save would be a game that never existed (new lives, old level).
  Prefs(engine()).DeleteMany({GameData::PREFS_LIVES_ID, GameData::PREFS_SCORE_ID, GameData::PREFS_LAST_LEVEL_IND_ID});
}

bool StartScreen::HasSavedProgress() const {
  // Before the sign-in has reported the game data does not hold the saved game yet; the stored index does.
  return GameData::lastLevelInd != 0 || Prefs(engine()).Get(GameData::PREFS_LAST_LEVEL_IND_ID) != 0;
}

// --- The intro ----------------------------------------------------------------------------------------------------

void StartScreen::Start() {
  if (auto* analytics = engine().service<engine::AnalyticsClient>()) analytics->Initialise();
  // This scene is created again on each return to the title, so the social client is initialised
  // only if an earlier visit has not done it.
  if (auto* social = engine().service<engine::SocialClient>(); social && !social->IsInitialised()) {
    social->Initialise();
    engine::LogInfo(social->IsInitialised() ? "StartScreen: social client activated"
                                            : "StartScreen: social client is not initialised");
  }

  // The whole menu and the question are hidden before the white starts to lift; otherwise they
  // would show through during the intro.
  _newGameAlert->Hide(true);
  _btnConfirmNewGame->SetClickCallback([this] { ConfirmNewGame(); });
  _btnConfirmNewGame->Hide(true);
  _btnBack->SetClickCallback([this] { Back(); });
  _btnBack->Hide(true);
  _btnContinue->SetClickCallback([this] { ShowWhiteScreen(); });
  _btnNewGame->SetClickCallback([this] { NewGame(); });
  _btnRate->SetClickCallback([this] { GoToRatePage(); });
  _btnLeaderboard->SetClickCallback([this] { ShowLeaderboard(); });
  _btnAchievements->SetClickCallback([this] { ShowAchievements(); });
  _btnSettings->SetClickCallback([this] { OpenSettings(); });
  for (CustomUIButton* button : MenuButtons()) button->Hide(true);
  _btnSettings->Hide(true);
  _credits->Hide(true);
  _creditsBottom->Hide(true);

  StartRoutine(EnterPlayerImage());
  // The image already rises while the white lifts; the music and the title wait for the callback.
  WhiteScreen::Instance().Hide(false, 1.0f, [screen = engine::Ref<StartScreen>(this)] {
    if (screen) screen->StartIntro();
  });
}

engine::Routine StartScreen::EnterPlayerImage() {
  // The place set in the content is the end of the movement, so it must be read before the image
  // is moved down.
  const engine::Vec3 end = _playerImageRect->localPosition();
  const engine::Vec3 start = end - engine::Vec3(0.0f, static_cast<float>(PLAYER_IMAGE_OFFSET), 0.0f);
  _playerImageRect->SetLocalPosition(start);
  float t = 0.0f;
  while (t < 1.0f) {
    _playerImageRect->SetLocalPosition(glm::mix(start, end, t));
    // Progress comes from frame time, so the rise takes the same time at any frame rate. After 3
    // of the 6 seconds t is 0.5 and the image is 40 units below its place.
    t += engine().time().deltaTime / PLAYER_IMAGE_ENTER_DURATION;
    co_await engine::NextFrame();
  }
}

void StartScreen::StartIntro() {
  AudioManager::Instance().PlayStartScreenMusic(1.0f);
  // The callback belongs to letter 4, the seventh in SHOW_ORDER, so the menu starts 6 x 0.25 + 2 =
  // 3.5 s after this call, with two letters still fading in.
  _title->Animate([screen = engine::Ref<StartScreen>(this)] {
    if (screen) screen->ShowMenu();
  });
}

void StartScreen::ShowMenu() {
  engine::LogInfo("StartScreen: menu");
  _state = State::Menu;
  _credits->Show(0.0f);
  _creditsBottom->Show(2.0f * MENU_STAGGER);
  // Continue appears after 1 s, the next four buttons at 1.25, 1.5, 1.75 and 2 s, and the gear
  // together with the last of them.
  ShowMenuButtons(4.0f * MENU_STAGGER, MENU_STAGGER);
}

void StartScreen::ShowMenuButtons(float delay, float stagger) {
  // Continue's state is decided here: a game in progress is one past level 0.
  _btnContinue->Show(delay, GameData::lastLevelInd == 0);
  // The delay grows before each Show because Continue has already taken the first slot.
  for (CustomUIButton* button : {_btnNewGame.get(), _btnRate.get(), _btnLeaderboard.get(), _btnAchievements.get()}) {
    delay += stagger;
    button->Show(delay);
  }
  _btnSettings->Show(delay);
}

void StartScreen::Update() {
  // Polled each frame, but only while the question is up: in the other states the Back button is
  // hidden or locked, and the key must not trigger it.
  if (_state == State::Confirmation) detail::PressOnBackKey(engine(), _btnBack->button());
}

void StartScreen::OnDestroy() { StopAllRoutines(); }

// --- The menu ----------------------------------------------------------------------------------------------------

void StartScreen::NewGame() {
  // With nothing to lose the question is skipped and the new game starts at once.
  if (!HasSavedProgress()) {
    ConfirmNewGame();
    return;
  }
  _state = State::Confirmation;
  float delay = 0.0f;
  for (CustomUIButton* button : MenuButtons()) {
    button->Hide(false, delay);
    delay += SWITCH_STAGGER;
  }
  // The loop has moved the delay one step past the last button; taking that step back lets the
  // gear leave with it. The buttons go at 0 to 0.4 s, the gear at 0.4, then the warning, confirm
  // and Back come in at 0.5, 0.6 and 0.7.
  _btnSettings->Hide(false, delay - SWITCH_STAGGER);
  _newGameAlert->Show(delay);
  _btnConfirmNewGame->Show(delay + SWITCH_STAGGER);
  _btnBack->Show(delay + 2.0f * SWITCH_STAGGER);
}

void StartScreen::Back() {
  _state = State::Menu;
  _newGameAlert->Hide(false, 0.0f);
  _btnConfirmNewGame->Hide(false, SWITCH_STAGGER);
  _btnBack->Hide(false, 2.0f * SWITCH_STAGGER);
  // Starts one step after the last part of the question has begun to hide: Continue at 0.3 s,
  // Achievements and the gear at 0.7 s.
  ShowMenuButtons(3.0f * SWITCH_STAGGER, SWITCH_STAGGER);
}

void StartScreen::ConfirmNewGame() {
  // The order matters: with the keys gone, the setup stores START_LIVES and a score of 0 and
  // reloads GameData from them. Run the other way round, GameData would still hold the old game.
  DeleteSavedProgress();
  SetupGameDataAndPrefs();
  ShowWhiteScreen();
}

void StartScreen::ShowWhiteScreen() {
  engine::LogInfo("StartScreen: leaving for level " + std::to_string(int(GameData::lastLevelInd)));
  _state = State::Leaving;
  // Locked at once, so that a second press while the white comes in cannot start another departure
  // or open the question.
  for (CustomUIButton* button : MenuButtons()) button->SetInteractable(false);
  _btnSettings->SetInteractable(false);
  _btnConfirmNewGame->SetInteractable(false);
  _btnBack->SetInteractable(false);
  StopAllRoutines();  // the player image stops where it is
  WhiteScreen::Instance().Show([screen = engine::Ref<StartScreen>(this)] {
    if (screen) screen->LoadLastLevel();
  });
}

void StartScreen::LoadLastLevel() {
  engine::LogInfo("StartScreen: loading the saved level");
  // Has to come before currentLevelVO is used, because it selects the level from the stored index.
  GameData::ResetLivesScoreLevelInd();
  // The calls after this one go through shared instances and touch no member of this screen, whose
  // scene is being replaced.
  engine().LoadScene(GameData::currentLevelVO->levelId());
  AudioManager::Instance().NextSong();
  WhiteScreen::Instance().Hide(false, 0.0f);
}

void StartScreen::GoToRatePage() { detail::OpenStorePage(engine()); }

void StartScreen::ShowLeaderboard() {
  engine::LogInfo("StartScreen: leaderboard");
  GamesServiceController::ShowLeaderboard();
}

void StartScreen::ShowAchievements() {
  engine::LogInfo("StartScreen: achievements");
  GamesServiceController::ShowAchievements();
}

void StartScreen::OpenSettings() {
  engine::LogInfo("StartScreen: settings");
  SettingsMenu::Open(engine());
}

}  // namespace game
