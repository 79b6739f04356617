/*
 * Joins and leaves the scene's RenderSystem as the component is enabled and disabled, and asks for
 * a fresh visibility test when its bounds change.
 */
#include "engine/render/Renderable.h"

#include "engine/render/RenderSystem.h"
#include "engine/scene/Scene.h"

namespace engine {

void Renderable::OnEnable() {
  if (RenderSystem* system = scene().system<RenderSystem>()) system->AddRenderable(*this);
}

void Renderable::OnDisable() {
  if (RenderSystem* system = scene().system<RenderSystem>()) system->RemoveRenderable(*this);
}

void Renderable::BoundsChanged() {
  _changed = true;
  if (_system) _system->Wake(*this);
}

}  // namespace engine
