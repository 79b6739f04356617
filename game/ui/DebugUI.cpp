/*
 * Shows the current frame rate in a text on an object made from a template on demand and tracked
 * by a static reference. Refresh creates or destroys that object to match the settings. Start
 * subscribes to the start-screen event, which destroys the object, and starts the sampling loop;
 * OnDestroy takes the subscription back, so the bus keeps no handler of a destroyed component.
 */
#include "game/ui/DebugUI.h"

#include <string>

#include "engine/platform/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/core/EventManager.h"
#include "game/core/GameData.h"
#include "game/core/PlayerSettings.h"

namespace game {

ENGINE_REGISTER_COMPONENT(DebugUI);

engine::Ref<DebugUI> DebugUI::_instance;

void DebugUI::Describe(engine::Fields<DebugUI>& f) { f.Field("fpsCounter", &DebugUI::_fpsCounter); }

DebugUI* DebugUI::Instance() {
  if (_instance) return _instance.get();
  engine::SceneObject* object = engine::Engine::current().Instantiate(TEMPLATE);
  if (!object) return nullptr;
  object->SetName(NAME);
  _instance = object->GetComponent<DebugUI>();
  return _instance.get();
}

bool DebugUI::Wanted() {
  return GameData::SHOW_DEBUG_UI || PlayerSettings::Instance().IsOn(PlayerSetting::ShowFrameRate);
}

void DebugUI::Refresh() {
  if (Wanted()) Instance();
  else if (DebugUI* shown = Existing()) shown->engine().Destroy(shown->object());
}

void DebugUI::Awake() {
  object().SetPersistent();  // also kept when a scene load comes before its first frame
  if (!_fpsCounter) _fpsCounter = object().GetComponentInChildren<engine::ui::Text>();
}

void DebugUI::Start() {
  EventManager::Instance().OnBackToStartScreen.Add(this, &DebugUI::OnBackToStartScreen);
  StartRoutine(UpdateFpsCounter());
}

void DebugUI::OnDestroy() { EventManager::Instance().OnBackToStartScreen.Remove(this, &DebugUI::OnBackToStartScreen); }

void DebugUI::OnBackToStartScreen() { engine().Destroy(object()); }

engine::Routine DebugUI::UpdateFpsCounter() {
  while (true) {
    const float frame = engine().time().unscaledDeltaTime;
    // The rate of this one frame, sampled once a second, not a mean over that second. A frame of
    // 0.016 s gives 62, as the cast cuts off 62.5; a zero-length frame gives 0 and avoids the
    // division.
    averageFrameRate = frame > 0.0f ? static_cast<int>(1.0f / frame) : 0;
    if (_fpsCounter) _fpsCounter->SetText(std::to_string(averageFrameRate) + "fps");
    // Real time: the counter goes on when the engine's time scale is 0.
    co_await engine::RealSeconds(1.0f);
  }
}

}  // namespace game
