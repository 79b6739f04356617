/*
 * Gives its object a fixed name and marks it persistent when it awakes.
 */
#include "game/ui/GlobalNoise.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"

namespace game {

ENGINE_REGISTER_COMPONENT(GlobalNoise);

void GlobalNoise::Awake() {
  object().SetName(NAME);
  object().SetPersistent();
}

}  // namespace game
