/*
 * Polls the calibrate action each frame and, while the level is in play, resets the neutral tilt,
 * tells the game through OnCalibrate and shows a label for a moment.
 */
#include "game/ui/CalibrateKey.h"

#include "engine/input/InputState.h"
#include "engine/platform/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "game/core/EventManager.h"
#include "game/core/GameData.h"
#include "game/ui/CustomUILabel.h"
#include "game/ui/InGameUI.h"
#include "game/ui/UISound.h"

namespace game {

ENGINE_REGISTER_COMPONENT(CalibrateKey);

void CalibrateKey::Describe(engine::Fields<CalibrateKey>& f) {
  f.Required("canvas", &CalibrateKey::_canvas).Required("label", &CalibrateKey::_label);
}

bool CalibrateKey::inPlay() const {
  const InGameUI* hud = object().GetComponent<InGameUI>();
  return hud && hud->countingDown() && GameData::gameTimeScale > 0.0f;
}

void CalibrateKey::Update() {
  const engine::InputState* input = engine().service<engine::InputState>();
  if (input && input->ActionPressed(engine::Action::Calibrate) && inPlay()) Calibrate();
}

void CalibrateKey::Calibrate() {
  GameData::Calibrate();
  EventManager::Instance().Dispatch(EventManager::Instance().OnCalibrate);
  UISound::PlayVariant("tap-feedback", 1.0f);
  _canvas->SetEnabled(true);
  _label->Show(0.0f);
  // A new press restarts the label's time: pressed at 0 and 0.6 s, it starts to hide at 1.6 s, not
  // at 1.0 s.
  StopRoutine(_hideLabelCO);
  _hideLabelCO = StartRoutine(HideLabel());
}

engine::Routine CalibrateKey::HideLabel() {
  co_await engine::Seconds(LABEL_DURATION);
  // Disabling the canvas is left to the callback, so that it doesn't cut off the label's hiding.
  _label->Hide(false, 0.0f, [this] { _canvas->SetEnabled(false); });
}

}  // namespace game
