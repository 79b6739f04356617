#include "game/core/RespawnArea.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/core/EventManager.h"

namespace game {

ENGINE_REGISTER_COMPONENT(RespawnArea);

void RespawnArea::Describe(engine::Fields<RespawnArea>& f) { f.Field("activated", &RespawnArea::activated); }

void RespawnArea::OnTriggerEnter(engine::SceneObject&) {
  // Any body counts; later entries change nothing, so an older area never takes the respawn point back.
  if (activated) return;
  activated = true;
  EventManager::Instance().Dispatch(EventManager::Instance().onRespawnAreaActivated, object());
}

}  // namespace game
