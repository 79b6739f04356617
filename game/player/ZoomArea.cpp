/*
 * Tells listeners to zoom by this area's value when an object on the Player layer enters, and that
 * the zoom is over when it leaves; other layers are ignored.
 */
#include "game/player/ZoomArea.h"

#include "engine/scene/SceneObject.h"
#include "game/core/EventManager.h"

namespace game {

ENGINE_REGISTER_COMPONENT(ZoomArea);

void ZoomArea::OnTriggerEnter(engine::SceneObject& other) {
  if (other.layerName() != "Player") return;
  EventManager::Instance().Dispatch(EventManager::Instance().OnZoomAreaEnter, _zoomValue);
}

void ZoomArea::OnTriggerExit(engine::SceneObject& other) {
  if (other.layerName() != "Player") return;
  EventManager::Instance().Dispatch(EventManager::Instance().OnZoomAreaExit);
}

}  // namespace game
