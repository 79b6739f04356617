#include "game/ui/PauseMenu.h"

#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "game/audio/AudioManager.h"
#include "game/core/EventManager.h"
#include "game/core/GameData.h"
#include "game/ui/CustomUIButton.h"
#include "game/ui/CustomUIButtonIcon.h"
#include "game/ui/CustomUIImage.h"
#include "game/ui/CustomUILabel.h"
#include "game/ui/SettingsMenu.h"
#include "game/ui/WhiteScreen.h"
#include "game/ui/detail/BackKey.h"
#include "game/ui/detail/StartScreenReturn.h"
#include "game/ui/detail/StorePage.h"

namespace game {

ENGINE_REGISTER_COMPONENT(PauseMenu);

void PauseMenu::Describe(engine::Fields<PauseMenu>& f) {
  f.Required("canvas", &PauseMenu::_canvas)
      .Required("background", &PauseMenu::_background)
      .Required("levelName", &PauseMenu::_levelName)
      .Required("btnResume", &PauseMenu::_btnResume)
      .Required("btnRestart", &PauseMenu::_btnRestart)
      .Required("btnCalibrate", &PauseMenu::_btnCalibrate)
      .Required("doneLabel", &PauseMenu::_doneLabel)
      .Required("btnRate", &PauseMenu::_btnRate)
      .Required("btnStartScreen", &PauseMenu::_btnStartScreen)
      .Required("btnSettings", &PauseMenu::_btnSettings);
}

// --- Creation and teardown --------------------------------------------------------------------------------------

const char* PauseMenu::MissingReference() const {
  const std::pair<const char*, bool> references[] = {
      {"canvas", bool(_canvas)},       {"background", bool(_background)},     {"levelName", bool(_levelName)},
      {"btnResume", bool(_btnResume)}, {"btnRestart", bool(_btnRestart)},     {"btnCalibrate", bool(_btnCalibrate)},
      {"doneLabel", bool(_doneLabel)}, {"btnRate", bool(_btnRate)},           {"btnStartScreen", bool(_btnStartScreen)},
      {"btnSettings", bool(_btnSettings)},
  };
  for (const auto& [field, set] : references)
    if (!set) return field;
  return nullptr;
}

void PauseMenu::Awake() {
  // Content is checked when it loads; a menu put together in code may still lack a part. It then stays off
  // (and is not the level's menu) and says which part, rather than failing the first time it opens.
  if (const char* missing = MissingReference()) {
    engine::LogError(std::string(TEMPLATE) + ": the PauseMenu has no '" + missing + "' set; the pause menu is off");
    return;
  }
  _ready = true;
  object().SetName(NAME);
  object().SetPersistent();

  _btnResume->SetClickCallback([this] { Hide(); });
  _btnRestart->SetClickCallback([this] { PrepareRestartLevel(); });
  _btnCalibrate->SetClickCallback([this] { Calibrate(); });
  _btnRate->SetClickCallback([this] { GoToRatePage(); });
  _btnStartScreen->SetClickCallback([this] { PrepareBackToStartScreen(); });
  _btnSettings->SetClickCallback([this] { OpenSettings(); });

  EventManager& bus = EventManager::Instance();
  bus.OnPauseMenuRequest.Add(this, &PauseMenu::Show);
  bus.OnBackToStartScreen.Add(this, &PauseMenu::OnBackToStartScreen);
  bus.OnLoadingEndGame.Add(this, &PauseMenu::OnLoadingEndGame);
}

void PauseMenu::OnDestroy() {
  EventManager& bus = EventManager::Instance();
  bus.OnPauseMenuRequest.Remove(this, &PauseMenu::Show);
  bus.OnBackToStartScreen.Remove(this, &PauseMenu::OnBackToStartScreen);
  bus.OnLoadingEndGame.Remove(this, &PauseMenu::OnLoadingEndGame);
}

void PauseMenu::OnBackToStartScreen() { engine().Destroy(object()); }
void PauseMenu::OnLoadingEndGame() { engine().Destroy(object()); }

std::array<CustomUIButton*, 5> PauseMenu::Buttons() const {
  return {_btnResume.get(), _btnRestart.get(), _btnCalibrate.get(), _btnRate.get(), _btnStartScreen.get()};
}

void PauseMenu::SetButtonsInteractable(bool interactable) {
  for (CustomUIButton* button : Buttons()) button->SetInteractable(interactable);
  _btnSettings->SetInteractable(interactable);
}

bool PauseMenu::visible() const { return _canvas && _canvas->enabled(); }

void PauseMenu::Update() {
  if (_ready) detail::PressOnBackKey(engine(), _btnResume->button());
}

// --- Opening and closing ----------------------------------------------------------------------------------------

void PauseMenu::HideAll() {
  if (!_ready) return;
  _open = false;
  _background->Hide(true);
  _levelName->Hide(true);
  for (CustomUIButton* button : Buttons()) button->Hide(true);
  _btnSettings->Hide(true);
  _doneLabel->Hide(true);
  StopRoutine(_hideDoneLabelCO);
  _canvas->SetEnabled(false);
}

void PauseMenu::Show() {
  // The music first: its fade runs on engine time and pauses the song when it is out.
  AudioManager::Instance().ChangeMusicVolume(0.0f, MUSIC_CHANGE_SPEED, true);
  GameData::gameTimeScale = 0.0f;
  _open = true;
  _canvas->SetEnabled(true);
  _levelName->SetText(GameData::currentLevelVO ? GameData::currentLevelVO->levelName() : std::string());

  _background->Show(nullptr, 0.0f);
  _levelName->Show(STAGGER);
  float delay = 2.0f * STAGGER;
  for (CustomUIButton* button : Buttons()) {
    button->Show(delay);  // takes taps once its delay has passed
    delay += STAGGER;
  }
  _btnSettings->Show(delay - STAGGER);
}

void PauseMenu::Hide() {
  _open = false;
  AudioManager::Instance().ChangeMusicVolume(1.0f, MUSIC_CHANGE_SPEED, false);
  _levelName->Hide(false, 0.0f);
  float delay = STAGGER;
  for (CustomUIButton* button : Buttons()) {
    button->Hide(false, delay);
    delay += STAGGER;
  }
  _btnSettings->Hide(false, delay - STAGGER);
  // The done label keeps to its own timer.
  _background->Hide(false, delay, [this] { OnHidden(); });
}

void PauseMenu::OnHidden() {
  GameData::gameTimeScale = 1.0f;
  _canvas->SetEnabled(false);
  EventManager::Instance().Dispatch(EventManager::Instance().OnPauseMenuHidden);
}

// --- Calibration ------------------------------------------------------------------------------------------------

void PauseMenu::Calibrate() {
  _btnCalibrate->SetInteractable(false);
  GameData::Calibrate();
  EventManager::Instance().Dispatch(EventManager::Instance().OnCalibrate);
  _doneLabel->Show(0.0f);
  StopRoutine(_hideDoneLabelCO);
  _hideDoneLabelCO = StartRoutine(HideDoneLabel());
}

engine::Routine PauseMenu::HideDoneLabel() {
  co_await engine::Seconds(DONE_LABEL_DURATION);
  // Only a menu still open gets calibrate back. One that closed or left meanwhile may still show the button
  // fading out, which must not take taps then; its next Show turns it on after its delay like the others.
  if (_open) _btnCalibrate->SetInteractable(true);
  _doneLabel->Hide(false, 0.0f);
}

// --- Leaving the level ------------------------------------------------------------------------------------------

void PauseMenu::PrepareRestartLevel() {
  _open = false;
  SetButtonsInteractable(false);
  WhiteScreen::Instance().Show([menu = engine::Ref<PauseMenu>(this)] {
    if (menu) menu->RestartLevel();
  });
}

void PauseMenu::RestartLevel() {
  // The points of the abandoned attempt are dropped; the lives it lost stay lost.
  GameData::score = GameData::startLevelScore;
  AudioManager::Instance().ChangeMusicVolume(1.0f, MUSIC_CHANGE_SPEED, false);
  EventManager::Instance().Dispatch(EventManager::Instance().OnJustBeforeLoadingLevel);
  engine().LoadScene(engine().activeSceneName());
  HideAll();
}

void PauseMenu::PrepareBackToStartScreen() {
  _open = false;
  SetButtonsInteractable(false);
  WhiteScreen::Instance().Show([menu = engine::Ref<PauseMenu>(this)] {
    if (menu) menu->BackToStartScreen();
  });
}

void PauseMenu::BackToStartScreen() {
  // Every persistent object of the level, this menu included, goes with the event raised here.
  detail::ReturnToStartScreen(engine());
}

void PauseMenu::GoToRatePage() { detail::OpenStorePage(engine()); }

void PauseMenu::OpenSettings() { SettingsMenu::Open(engine()); }

}  // namespace game
