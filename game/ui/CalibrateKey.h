#pragma once
// The calibrate action's key (C unless the player moved it) during a level's play: the current pose becomes
// the neutral tilt, as with the pause menu's calibrate button, and the HUD says so: a label shows for a second
// and the tap sound plays. Play is while the HUD's clock runs and the game is not stopped; the key does nothing
// during the level name, the tutorial, the pause menu or after the level ended.
//
// It sits on the HUD's object, beside the InGameUI whose clock tells play.
//
// Content fields (object paths inside the template, all required):
//   canvas   Canvas          holds the label; enabled while it shows
//   label    CustomUILabel   "CALIBRATED"
#include "engine/assets/ComponentRegistry.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine::ui {
class Canvas;
}

namespace game {

class CustomUILabel;

class CalibrateKey : public engine::Component {
 public:
  static constexpr float LABEL_DURATION = 1.0f;  // engine seconds the label stays

  static void Describe(engine::Fields<CalibrateKey>& f);

  // The HUD's clock runs and the game goes on: the key calibrates.
  bool inPlay() const;
  CustomUILabel& label() const { return *_label; }
  engine::ui::Canvas& canvas() const { return *_canvas; }

  void Update() override;

 private:
  void Calibrate();
  engine::Routine HideLabel();

  engine::Ref<engine::ui::Canvas> _canvas;
  engine::Ref<CustomUILabel> _label;
  engine::RoutineHandle _hideLabelCO;
};

}  // namespace game
