#pragma once
// One body of the physics world as the library sees it: its shapes, triangle data, motion state and settings.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/physics/PhysicsWorld.h"

namespace engine::physics_detail {

// The pose a kinematic body is to reach; the library reads it at the start of each step and derives the
// body's velocity from the move. Dynamic bodies are read from their world transform instead.
struct TargetMotionState final : btMotionState {
  btTransform target = btTransform::getIdentity();
  void getWorldTransform(btTransform& transform) const override { transform = target; }
  void setWorldTransform(const btTransform&) override {}
};

// Triangle data must outlive the shape that refers to it.
struct MeshData {
  std::vector<btScalar> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> array;
};

struct PhysicsBody {
  BodyId id;
  BodyType type = BodyType::Static;
  bool trigger = false;
  bool listening = true;
  bool hasMesh = false;
  int layer = 0;
  uint64_t userValue = 0;
  float mass = 1.0f;
  float drag = 0.0f;
  float angularDrag = 0.0f;
  float maxAngularVelocity = 0.0f;
  float gravityScale = 1.0f;
  btVector3 force{0, 0, 0};
  // Velocities given to a kinematic body, taken up when it becomes dynamic again.
  btVector3 heldLinearVelocity{0, 0, 0};
  btVector3 heldAngularVelocity{0, 0, 0};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;  // the body's own shape last, after its children
  std::vector<std::unique_ptr<MeshData>> meshes;
  // What the shapes were built from: their descriptions, and whether for a dynamic body (see MakeShape).
  std::vector<ColliderShape> shapesMadeFrom;
  bool shapesDynamic = false;
  TargetMotionState motion;
  // The broadphase box of a static or kinematic body, and the world transform it was computed for.
  struct {
    bool known = false;
    btTransform transform;
    btVector3 min;
    btVector3 max;
  } broadphaseBox;
  std::unique_ptr<btRigidBody> rigid;

  btCollisionShape* Shape() const { return shapes.back().get(); }
  // Whether the shapes are the ones BuildShape would make for the description.
  bool ShapesFit(const BodyDesc& desc) const {
    return shapesDynamic == (desc.type == BodyType::Dynamic) && shapesMadeFrom == desc.shapes;
  }
};

// The body a collision object belongs to (every object of the world has one).
PhysicsBody* BodyOf(const btCollisionObject* object);
// Builds the body's collision shape from its description: one shape, or a compound of several.
void BuildShape(const BodyDesc& desc, PhysicsBody& body);
btVector3 LocalInertia(const PhysicsBody& body, float mass);
void ClampAngularVelocity(btRigidBody& rigid, float maxAngularVelocity);

}  // namespace engine::physics_detail
