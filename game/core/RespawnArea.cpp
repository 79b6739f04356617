/*
 * Marks a checkpoint as taken and announces it once. The `activated` flag decides everything: a
 * trigger entry that finds it false sets it, tints the marker and dispatches the event with this
 * object. An area preset as taken is tinted at Start without any event.
 */
#include "game/core/RespawnArea.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "game/core/EventManager.h"

namespace game {

ENGINE_REGISTER_COMPONENT(RespawnArea);

namespace {

// Recurses through the whole subtree, so an object without a mesh still passes the colour to its
// children. Alpha stays the material's own: (0.2, 0.4, 0.6, 0.5) tinted white becomes (1, 1, 1,
// 0.5).
void Tint(engine::SceneObject& object, const engine::Color& color) {
  if (auto* mesh = object.GetComponent<engine::MeshRenderer>()) {
    const engine::Color own = mesh->material().GetColor("_Color");
    mesh->material().SetColor("_Color", engine::Color(color.r, color.g, color.b, own.a));
  }
  for (engine::Transform* child : object.transform().children()) Tint(child->object(), color);
}

}  // namespace

void RespawnArea::Describe(engine::Fields<RespawnArea>& f) {
  f.Field("activated", &RespawnArea::activated);
  f.Field("marker", &RespawnArea::_marker);
  f.Field("activeColor", &RespawnArea::_activeColor);
}

void RespawnArea::Start() {
  if (activated) ShowTaken();
}

void RespawnArea::OnTriggerEnter(engine::SceneObject&) {
  // Any body counts; later entries change nothing, so an older area never takes the respawn point back.
  if (activated) return;
  // Set before the dispatch, so a listener already sees this area as taken.
  activated = true;
  ShowTaken();
  EventManager::Instance().Dispatch(EventManager::Instance().onRespawnAreaActivated, object());
}

void RespawnArea::ShowTaken() {
  if (engine::SceneObject* marker = _marker.get()) Tint(*marker, _activeColor);
}

}  // namespace game
