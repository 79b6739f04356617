#pragma once
// What a solid contact tells each of the two objects involved (OnCollisionEnter/Stay/Exit).
#include "engine/core/Math.h"

namespace engine {

class SceneObject;
class Transform;

struct Collision {
  Collision(SceneObject& other, Vec3 point, Vec3 normal) : other(other), point(point), normal(normal) {}

  // The object holding the collider that was touched (its layer tells what it is).
  SceneObject& other;
  // The deepest contact point, and the contact normal pointing from `other` toward the receiving object.
  // Exit repeats the last values seen while touching.
  Vec3 point;
  Vec3 normal;

  Transform& transform() const;
};

}  // namespace engine
