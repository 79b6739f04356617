/*
 * Queues a collider's object with the scene's PhysicsSystem, which rebuilds its bodies at the next
 * flush.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/SceneObject.h"

namespace engine {

Transform& Collision::transform() const { return other.transform(); }

void Collider::OnEnable() { PhysicsSystem::For(scene()).ObjectChanged(object()); }
void Collider::OnDisable() { PhysicsSystem::For(scene()).ObjectChanged(object()); }

void Collider::Changed() {
  // A disabled collider shapes no body; OnEnable reports it later.
  if (isActiveAndEnabled()) PhysicsSystem::For(scene()).ObjectChanged(object());
}

}  // namespace engine
