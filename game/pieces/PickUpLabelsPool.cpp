/*
 * Labels are interchangeable, so the first idle one will do; a new label passes through the idle
 * list too, where TakeIdle activates it.
 */
#include "game/pieces/PickUpLabelsPool.h"

#include "engine/assets/ComponentRegistry.h"

namespace game {

ENGINE_REGISTER_COMPONENT(PickUpLabelsPool);

engine::SceneObject* PickUpLabelsPool::GetFromPool() {
  auto any = [](const engine::SceneObject&) { return true; };
  if (engine::SceneObject* go = TakeIdle(any)) return go;
  // A missing template is reported by Instantiate.
  if (engine::SceneObject* go = engine().Instantiate(TEMPLATE_PATH, &transform())) AddIdle(*go);
  // Still null when Instantiate made nothing.
  return TakeIdle(any);
}

}  // namespace game
