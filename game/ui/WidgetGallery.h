#pragma once
// A developer screen with every kind of widget, to look at the interface on different window shapes and to
// drive the widgets from scripted taps. When it starts it fades the white screen out, adds the noise overlay
// when there is none, hides its widgets at once and shows them again one after another. A click on any of its
// buttons is logged ("WidgetGallery: 'Name' clicked") and written into the first label.
//
// Content fields (lists of object paths): buttons, disabledButtons (shown as disabled), iconButtons, labels.
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class CustomUIButton;
class CustomUIButtonIcon;
class CustomUILabel;

class WidgetGallery : public engine::Component {
 public:
  static void Describe(engine::Fields<WidgetGallery>& f);
  void Start() override;

  int clicks() const { return _clicks; }

 private:
  void Clicked(const std::string& name);

  std::vector<engine::Ref<CustomUIButton>> _buttons;
  std::vector<engine::Ref<CustomUIButton>> _disabledButtons;
  std::vector<engine::Ref<CustomUIButtonIcon>> _iconButtons;
  std::vector<engine::Ref<CustomUILabel>> _labels;
  int _clicks = 0;
};

}  // namespace game
