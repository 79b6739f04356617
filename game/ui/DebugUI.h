#pragma once
// A frame-rate counter over everything, shown while the build's GameData::SHOW_DEBUG_UI or the player's "show
// frame rate" setting is on (PlayerSettingsSystem puts it up on every scene then). Created on first use from
// the template "UI/DebugUI"; persistent until the player goes back to the start screen.
//
// Content fields: fpsCounter (the Text that shows the rate; default: the first Text below this object).
#include "engine/assets/ComponentRegistry.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine::ui {
class Text;
}

namespace game {

class DebugUI : public engine::Component {
 public:
  static constexpr const char* NAME = "DebugUI";
  static constexpr const char* TEMPLATE = "UI/DebugUI";

  static void Describe(engine::Fields<DebugUI>& f);
  // The instance, created from the template when there is none. Null only when the template cannot be made
  // (the error is in the log).
  static DebugUI* Instance();
  // The live counter, or null (never creates one).
  static DebugUI* Existing() { return _instance.get(); }
  // Whether the counter should be up: the player's setting or the build's flag.
  static bool Wanted();
  // Puts the counter up when it is wanted and removes it when not.
  static void Refresh();

  int averageFrameRate = 0;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine UpdateFpsCounter();
  void OnBackToStartScreen();

  static engine::Ref<DebugUI> _instance;
  engine::Ref<engine::ui::Text> _fpsCounter;
};

}  // namespace game
