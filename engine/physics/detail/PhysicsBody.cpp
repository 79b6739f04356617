/*
 * Builds a body's Bullet shapes from its description and does small sums for its rigid body.
 * BuildShape makes each shape through MakeShape, which also stores triangle data in the body,
 * because a mesh shape only points at it. LocalInertia reads the finished shape, so it needs
 * BuildShape to have run.
 */
#include "engine/physics/detail/PhysicsBody.h"

#include <cassert>
#include <cmath>

#include "engine/physics/detail/BulletMath.h"

namespace engine::physics_detail {
namespace {

// The box margin depends on body.type, while BuildShape records shapesDynamic from the
// description, so body.type must be set to the same type beforehand.
std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& desc, PhysicsBody& body) {
  switch (desc.kind) {
    case ColliderShape::Kind::Box: {
      assert(desc.halfExtents.x > 0 && desc.halfExtents.y > 0 && desc.halfExtents.z > 0 && "box needs a size");
      auto box = std::make_unique<btBoxShape>(ToBt(desc.halfExtents));
      // The library rounds a box's edges by its margin, which leaves a groove where two tiles of a floor meet;
      // boxes that do not move keep sharp edges.
      if (body.type != BodyType::Dynamic) box->setMargin(0);
      return box;
    }
    case ColliderShape::Kind::Sphere:
      assert(desc.radius > 0 && "sphere needs a radius");
      return std::make_unique<btSphereShape>(desc.radius);
    case ColliderShape::Kind::Mesh: {
      assert(!desc.indices.empty() && desc.indices.size() % 3 == 0 && "mesh needs whole triangles");
      auto mesh = std::make_unique<MeshData>();
      mesh->vertices.reserve(desc.vertices.size() * 3);
      for (const Vec3& v : desc.vertices) {
        mesh->vertices.insert(mesh->vertices.end(), {v.x, v.y, v.z});
      }
      for (uint32_t index : desc.indices) {
        assert(index < desc.vertices.size() && "mesh index out of range");
        mesh->indices.push_back(int(index));
      }
      // The array keeps raw pointers into both vectors, so they are filled first and must not grow
      // afterwards. Moving the unique_ptr into body.meshes leaves them where they are.
      mesh->array = std::make_unique<btTriangleIndexVertexArray>(
          int(mesh->indices.size() / 3), mesh->indices.data(), int(3 * sizeof(int)), int(desc.vertices.size()),
          mesh->vertices.data(), int(3 * sizeof(btScalar)));
      auto shape = std::make_unique<btBvhTriangleMeshShape>(mesh->array.get(), true);
      body.meshes.push_back(std::move(mesh));
      body.hasMesh = true;
      return shape;
    }
  }
  return nullptr;
}

}  // namespace

PhysicsBody* BodyOf(const btCollisionObject* object) { return static_cast<PhysicsBody*>(object->getUserPointer()); }

btVector3 LocalInertia(const PhysicsBody& body, float mass) {
  btVector3 inertia(0, 0, 0);
  body.Shape()->calculateLocalInertia(mass, inertia);
  return inertia;
}

void ClampAngularVelocity(btRigidBody& rigid, float maxAngularVelocity) {
  const btVector3 w = rigid.getAngularVelocity();
  const btScalar length2 = w.length2();
  // Comparing squares saves the root for spins over the limit and keeps a zero spin from being
  // divided by. With (6, 0, 8) and a limit of 5, 100 exceeds 25 and the factor 0.5 gives (3, 0,
  // 4): same axis, allowed speed.
  if (length2 > btScalar(maxAngularVelocity) * maxAngularVelocity) {
    rigid.setAngularVelocity(w * (maxAngularVelocity / std::sqrt(length2)));
  }
}

void BuildShape(const BodyDesc& desc, PhysicsBody& body) {
  assert(!desc.shapes.empty() && "a body needs a shape");
  body.shapesMadeFrom = desc.shapes;
  body.shapesDynamic = desc.type == BodyType::Dynamic;
  const ColliderShape& first = desc.shapes.front();
  const bool centred = first.offset == Vec3(0.0f) && first.rotation == Quat(1.0f, 0.0f, 0.0f, 0.0f);
  // A lone shape has no place for an offset or rotation of its own, so one that is not centred is
  // wrapped in a compound as well.
  if (desc.shapes.size() == 1 && centred) {
    body.shapes.push_back(MakeShape(first, body));
    return;
  }
  auto compound = std::make_unique<btCompoundShape>();
  for (const ColliderShape& child : desc.shapes) {
    body.shapes.push_back(MakeShape(child, body));
    // The compound holds plain pointers; body.shapes owns the children. The compound itself goes
    // in last, where Shape() looks for it.
    compound->addChildShape(ToBt(Pose{child.offset, child.rotation}), body.shapes.back().get());
  }
  body.shapes.push_back(std::move(compound));
}

}  // namespace engine::physics_detail
