/*
 * Switches a row between two sets of controls through a single flag: SetUpStepper sets it,
 * SetUpChoice clears it, and the value, the visibility and the taps then follow it. One of the two
 * belongs before the other calls, since the flag starts out false and an unprepared row acts as a
 * choice. Texts and callbacks go straight to the widgets, so value() reads back what the widget in
 * use holds.
 */
#include "game/ui/SettingsRow.h"

#include <utility>

#include "game/ui/CustomUIButton.h"
#include "game/ui/CustomUILabel.h"

namespace game {

ENGINE_REGISTER_COMPONENT(SettingsRow);

void SettingsRow::Describe(engine::Fields<SettingsRow>& f) {
  f.Required("label", &SettingsRow::_label)
      .Required("btnMinus", &SettingsRow::_btnMinus)
      .Required("value", &SettingsRow::_value)
      .Required("btnPlus", &SettingsRow::_btnPlus)
      .Required("btnChoice", &SettingsRow::_btnChoice);
}

void SettingsRow::SetUpStepper(const std::string& name, Callback minus, Callback plus) {
  _stepper = true;
  _label->SetText(name);
  _btnMinus->SetClickCallback(std::move(minus));
  _btnPlus->SetClickCallback(std::move(plus));
}

// Changes the form but hides nothing: stepper controls already on screen stay there until an
// immediate Hide, because a fade on a choice skips them.
void SettingsRow::SetUpChoice(const std::string& name, Callback choose) {
  _stepper = false;
  _label->SetText(name);
  _btnChoice->SetClickCallback(std::move(choose));
}

void SettingsRow::SetValue(const std::string& text) {
  if (_stepper)
    _value->SetText(text);
  else
    _btnChoice->SetText(text);
}

std::string SettingsRow::value() const { return _stepper ? _value->text() : _btnChoice->text(); }

void SettingsRow::Show(float delay) {
  _label->Show(delay);
  if (_stepper) {
    _btnMinus->Show(delay);
    _value->Show(delay);
    _btnPlus->Show(delay);
  } else {
    _btnChoice->Show(delay);
  }
}

void SettingsRow::Hide(bool immediate) {
  _label->Hide(immediate);
  // A fade only runs on the controls the row shows; an immediate hide puts every one of them away.
  if (immediate || _stepper) {
    _btnMinus->Hide(immediate);
    _value->Hide(immediate);
    _btnPlus->Hide(immediate);
  }
  if (immediate || !_stepper) _btnChoice->Hide(immediate);
}

void SettingsRow::SetInteractable(bool interactable) {
  // The form not in use is switched off even when the row is enabled: true on a stepper gives
  // true, true, false.
  _btnMinus->SetInteractable(interactable && _stepper);
  _btnPlus->SetInteractable(interactable && _stepper);
  _btnChoice->SetInteractable(interactable && !_stepper);
}

}  // namespace game
