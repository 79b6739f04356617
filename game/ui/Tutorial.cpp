/*
 * Runs the tutorial as a chain of callbacks. Start hides the widgets and fades the backdrop in,
 * whose completion shows the first step; the calibrate tap swaps that for the second step, and the
 * exit tap fades the backdrop out, whose completion starts the closing routine. No variable tracks
 * the current step: the order follows from which button has been shown.
 */
#include "game/ui/Tutorial.h"

#include "engine/platform/Engine.h"
#include "engine/scene/SceneObject.h"
#include "game/audio/AudioManager.h"
#include "game/core/EventManager.h"
#include "game/core/GameData.h"
#include "game/ui/CustomUIButton.h"
#include "game/ui/CustomUIImage.h"
#include "game/ui/CustomUILabel.h"
#include "game/ui/InGameUI.h"

namespace game {

ENGINE_REGISTER_COMPONENT(Tutorial);

void Tutorial::Describe(engine::Fields<Tutorial>& f) {
  f.Required("background", &Tutorial::_background)
      .Required("calibrateMessage", &Tutorial::_calibrateMessage)
      .Required("calibrateMessageBottom", &Tutorial::_calibrateMessageBottom)
      .Required("btnCalibrate", &Tutorial::_btnCalibrate)
      .Required("tiltMessage", &Tutorial::_tiltMessage)
      .Required("btnExit", &Tutorial::_btnExit);
}

void Tutorial::Start() {
  EventManager::Instance().Dispatch(EventManager::Instance().OnTutorialStart);
  _btnCalibrate->SetClickCallback([this] { Calibrate(); });
  _btnExit->SetClickCallback([this] { Exit(); });
  HideAll();
  Show();
}

void Tutorial::HideAll() {
  _background->Hide(true);
  _calibrateMessage->Hide(true);
  _calibrateMessageBottom->Hide(true);
  _btnCalibrate->Hide(true);
  _tiltMessage->Hide(true);
  _btnExit->Hide(true);
}

void Tutorial::Show() {
  AudioManager::Instance().ChangeMusicVolume(MUSIC_VOLUME, MUSIC_CHANGE_SPEED, false);
  _background->Show([this] { ShowCalibrate(); }, BACKGROUND_SHOW_DELAY);
}

void Tutorial::ShowCalibrate() {
  _calibrateMessage->Show(0.0f);
  _calibrateMessageBottom->Show(0.25f);
  _btnCalibrate->Show(0.5f);
}

void Tutorial::Calibrate() {
  GameData::Calibrate();
  // A second tap during the fade would calibrate again and schedule the tilt step twice, so taps
  // are cut off before the fades begin.
  _btnCalibrate->SetInteractable(false);
  _calibrateMessage->Hide(false, 0.0f);
  _calibrateMessageBottom->Hide(false, 0.25f);
  _btnCalibrate->Hide(false, 0.5f);
  ShowTilt();
}

void Tutorial::ShowTilt() {
  // Delays count from the calibrate tap: the last fade of the first step begins at 0.5 s, this
  // text at 1 s and the exit button at 1.25 s.
  _tiltMessage->Show(1.0f);
  _btnExit->Show(1.25f);
}

void Tutorial::Exit() {
  AudioManager::Instance().ChangeMusicVolume(1.0f, MUSIC_CHANGE_SPEED, false);
  _tiltMessage->Hide(false, 0.0f);
  _btnExit->Hide(false, 0.25f);
  // The backdrop goes last because its completion ends the tutorial.
  _background->Hide(false, 0.5f, [this] { OnTutorialComplete(); });
}

void Tutorial::OnTutorialComplete() {
  // A running handle means the wait has already begun; a second routine could raise the end event
  // twice.
  if (!_endCO.running()) _endCO = StartRoutine(EndWhenHudListens());
}

bool Tutorial::HudListening() const {
  // Looked up afresh on each poll, so a HUD that disappears during the wait ends it instead of
  // leaving the routine waiting.
  const engine::SceneObject* hud = engine().Find(InGameUI::NAME);
  const InGameUI* ui = hud ? hud->GetComponent<InGameUI>() : nullptr;
  // Without a HUD nobody waits for a clock; the ball is released at once.
  return !ui || ui->waitingForTutorial();
}

engine::Routine Tutorial::EndWhenHudListens() {
  while (!HudListening()) co_await engine::NextFrame();
  // Raised before the destruction, while the component that owns this routine still exists.
  EventManager::Instance().Dispatch(EventManager::Instance().OnTutorialEnd);
  engine().Destroy(object());
}

}  // namespace game
