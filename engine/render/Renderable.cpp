#include "engine/render/Renderable.h"

#include "engine/platform/Engine.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void Renderable::OnEnable() {
  if (RenderSystem* system = engine().system<RenderSystem>()) system->AddRenderable(*this);
}

void Renderable::OnDisable() {
  if (RenderSystem* system = engine().system<RenderSystem>()) system->RemoveRenderable(*this);
}

}  // namespace engine
