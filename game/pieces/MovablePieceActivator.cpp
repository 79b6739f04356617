/*
 * Keeps the latest visibility report in one flag, which visible() returns to whoever asks.
 */
#include "game/pieces/MovablePieceActivator.h"

#include "engine/assets/ComponentRegistry.h"

namespace game {

ENGINE_REGISTER_COMPONENT(MovablePieceActivator);

void MovablePieceActivator::OnBecameVisible() { _visible = true; }

void MovablePieceActivator::OnBecameInvisible() { _visible = false; }

}  // namespace game
