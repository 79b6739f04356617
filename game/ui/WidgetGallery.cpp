/*
 * Brings a set of widgets on screen one after another and reports clicks on them. Start walks the
 * labels, buttons, disabled buttons and icon buttons in that order, with one delay running through
 * all four lists, and gives each button a callback that ends in Clicked.
 */
#include "game/ui/WidgetGallery.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "engine/scene/SceneObject.h"
#include "game/ui/CustomUIButton.h"
#include "game/ui/CustomUIButtonIcon.h"
#include "game/ui/CustomUILabel.h"
#include "game/ui/GlobalNoise.h"
#include "game/ui/WhiteScreen.h"

namespace game {

ENGINE_REGISTER_COMPONENT(WidgetGallery);

void WidgetGallery::Describe(engine::Fields<WidgetGallery>& f) {
  f.Field("buttons", &WidgetGallery::_buttons);
  f.Field("disabledButtons", &WidgetGallery::_disabledButtons);
  f.Field("iconButtons", &WidgetGallery::_iconButtons);
  f.Field("labels", &WidgetGallery::_labels);
}

void WidgetGallery::Start() {
  if (!engine().Find(GlobalNoise::NAME)) engine().Instantiate(GlobalNoise::TEMPLATE);
  WhiteScreen::Instance().Hide(false, 0.0f, nullptr);

  // Carried over from list to list: two labels start at 0.5 s and 0.65 s, and the first button
  // follows at 0.8 s.
  float delay = 0.5f;
  for (auto& label : _labels) {
    label->Hide(true);
    label->Show(delay);
    delay += 0.15f;
  }
  for (auto& button : _buttons) {
    const std::string name = button->object().name();
    // The name is captured by value, because the local string is gone by the time a click arrives.
    button->SetClickCallback([this, name] { Clicked(name); });
    button->Hide(true);
    button->Show(delay);
    delay += 0.15f;
  }
  for (auto& button : _disabledButtons) {
    const std::string name = button->object().name();
    button->SetClickCallback([this, name] { Clicked(name); });
    button->Hide(true);
    button->Show(delay, true);
    delay += 0.15f;
  }
  for (auto& button : _iconButtons) {
    const std::string name = button->object().name();
    button->SetClickCallback([this, name] { Clicked(name); });
    button->Hide(true);
    button->Show(delay);
    delay += 0.15f;
  }
}

void WidgetGallery::Clicked(const std::string& name) {
  ++_clicks;
  engine::LogInfo("WidgetGallery: '" + name + "' clicked");
  // Labels are optional: without a usable first one the click is still counted and logged.
  if (!_labels.empty() && _labels.front()) _labels.front()->SetText(name + " CLICKED");
}

}  // namespace game
