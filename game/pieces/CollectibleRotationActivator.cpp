/*
 * Registers the component, whose behaviour is all inline in its header.
 */
#include "game/pieces/CollectibleRotationActivator.h"

#include "engine/assets/ComponentRegistry.h"

namespace game {

ENGINE_REGISTER_COMPONENT(CollectibleRotationActivator);

}  // namespace game
