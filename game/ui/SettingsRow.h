#pragma once
// One row of the settings screen: the row's name on the left and, on the right, either its value between a
// "–" and a "+" button (a stepper: the volumes, the sensitivity) or one button whose caption is the value (a
// choice: the switches and the keys). The settings screen makes one row from the template per setting, names
// it and gives it its callbacks; the row only shows what it is told and passes the taps on.
//
// Content fields (object paths inside the template, all required):
//   label               CustomUILabel    the row's name
//   btnMinus, btnPlus   CustomUIButton   the stepper's buttons
//   value               CustomUILabel    the stepper's value
//   btnChoice           CustomUIButton   the choice's button
#include <functional>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class CustomUIButton;
class CustomUILabel;

class SettingsRow : public engine::Component {
 public:
  static constexpr const char* TEMPLATE = "UI/SettingsRow";
  using Callback = std::function<void()>;

  static void Describe(engine::Fields<SettingsRow>& f);

  // The row shows `name` with "–" and "+", which call `minus` and `plus`.
  void SetUpStepper(const std::string& name, Callback minus, Callback plus);
  // The row shows `name` with one button, which calls `choose`.
  void SetUpChoice(const std::string& name, Callback choose);

  // The value shown: the stepper's text, or the choice's caption.
  void SetValue(const std::string& text);
  std::string value() const;
  bool stepper() const { return _stepper; }

  // The row's controls slide in after `delay` and take taps from then. Hide: at once, or fading out over a
  // second; either way they take no taps from the call on.
  void Show(float delay);
  void Hide(bool immediate);
  void SetInteractable(bool interactable);

  CustomUIButton& btnMinus() const { return *_btnMinus; }
  CustomUIButton& btnPlus() const { return *_btnPlus; }
  CustomUIButton& btnChoice() const { return *_btnChoice; }

 private:
  engine::Ref<CustomUILabel> _label;
  engine::Ref<CustomUIButton> _btnMinus;
  engine::Ref<CustomUILabel> _value;
  engine::Ref<CustomUIButton> _btnPlus;
  engine::Ref<CustomUIButton> _btnChoice;
  bool _stepper = false;
};

}  // namespace game
