#include "engine/physics/detail/DynamicsWorld.h"

#include <cstring>

#include "engine/physics/detail/PhysicsBody.h"

namespace engine::physics_detail {
namespace {

// Edges tilted less than this from a face (45 degrees) can be inner edges of that face's floor.
constexpr btScalar kInternalEdgeCos = btScalar(0.7071);

// The box a contact point lies on, when that side of the contact is a box or a box child of a compound.
const btBoxShape* BoxAt(const btCollisionObject& object, int childIndex, btTransform& transform) {
  const btCollisionShape* shape = object.getCollisionShape();
  transform = object.getWorldTransform();
  if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return nullptr;
    transform = transform * compound->getChildTransform(childIndex);
    shape = compound->getChildShape(childIndex);
  }
  return shape->getShapeType() == BOX_SHAPE_PROXYTYPE ? static_cast<const btBoxShape*>(shape) : nullptr;
}

}  // namespace

// Does what the library's own update does for every body (the world updates the boxes of all bodies, asleep
// or not), but a static or kinematic body whose transform is bit for bit the one of its last box gives the
// broadphase that box again: the same values, without the shape's box being worked out again.
void DynamicsWorld::updateAabbs() {
  const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btCollisionObject* object = m_collisionObjects[i];
    if (!object->isStaticObject()) {
      updateSingleAabb(object);
      continue;
    }
    auto& box = BodyOf(object)->broadphaseBox;
    const btTransform& transform = object->getWorldTransform();
    if (!box.known || std::memcmp(&box.transform, &transform, sizeof transform) != 0) {
      object->getCollisionShape()->getAabb(transform, box.min, box.max);
      box.min -= threshold;
      box.max += threshold;
      box.transform = transform;
      box.known = true;
    }
    getBroadphase()->setAabb(object->getBroadphaseHandle(), box.min, box.max, getDispatcher());
  }
}

void DynamicsWorld::solveConstraints(btContactSolverInfo& solverInfo) {
  DropInternalEdgeContacts();
  AverageMaterials();
  btDiscreteDynamicsWorld::solveConstraints(solverInfo);
}

// Friction and bounciness of a pair are the averages of the two bodies' values (the library multiplies them).
void DynamicsWorld::AverageMaterials() {
  btDispatcher* dispatcher = getDispatcher();
  for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
    btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
    const btCollisionObject* a = manifold->getBody0();
    const btCollisionObject* b = manifold->getBody1();
    const btScalar friction = btScalar(0.5) * (a->getFriction() + b->getFriction());
    const btScalar restitution = btScalar(0.5) * (a->getRestitution() + b->getRestitution());
    for (int p = 0; p < manifold->getNumContacts(); ++p) {
      btManifoldPoint& point = manifold->getContactPoint(p);
      point.m_combinedFriction = friction;
      point.m_combinedRestitution = restitution;
    }
  }
}

// A body rolling over boxes laid side by side (a tiled floor) touches the edges where they meet; such an
// edge contact has a tilted normal and kicks the body up and back at every seam. When the body also rests on
// a box face whose plane holds that edge, the edge lies inside one flat surface, and its contact is dropped
// for this step (the face carries the body).
void DynamicsWorld::DropInternalEdgeContacts() {
  // Room for a busy step's floor contacts from the first step on, so that stepping rarely grows the lists.
  constexpr std::size_t kContactsRoom = 64;
  _faces.reserve(kContactsRoom);
  _edges.reserve(kContactsRoom);
  _faces.clear();
  _edges.clear();
  btDispatcher* dispatcher = getDispatcher();
  for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
    btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
    const btCollisionObject* object0 = manifold->getBody0();
    const btCollisionObject* object1 = manifold->getBody1();
    const PhysicsBody* body0 = BodyOf(object0);
    const PhysicsBody* body1 = BodyOf(object1);
    if (body0->trigger || body1->trigger) continue;
    const bool dynamic0 = body0->type == BodyType::Dynamic;
    const bool dynamic1 = body1->type == BodyType::Dynamic;
    if (dynamic0 == dynamic1) continue;
    const bool boxIs1 = dynamic0;
    const btCollisionObject* mover = boxIs1 ? object0 : object1;
    for (int p = 0; p < manifold->getNumContacts(); ++p) {
      const btManifoldPoint& point = manifold->getContactPoint(p);
      btTransform boxTransform;
      if (!BoxAt(boxIs1 ? *object1 : *object0, boxIs1 ? point.m_index1 : point.m_index0, boxTransform)) continue;
      // The library's normal points from body1 toward body0.
      const btVector3 normal = boxIs1 ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
      const btVector3 onBox = boxIs1 ? point.getPositionWorldOnB() : point.getPositionWorldOnA();
      const btVector3 local = (boxTransform.getBasis().transpose() * normal).absolute();
      if (local[local.maxAxis()] > btScalar(1.0 - 1.0e-6)) {
        if (point.getDistance() <= PhysicsWorld::kContactDistance) {
          _faces.push_back(FaceContact{mover, normal, normal.dot(onBox)});
        }
      } else {
        _edges.push_back(EdgeContact{manifold, p, mover, normal, onBox});
      }
    }
  }
  // Backwards, so that removing a point leaves the indices of the earlier points of its manifold intact.
  for (auto edge = _edges.rbegin(); edge != _edges.rend(); ++edge) {
    for (const FaceContact& face : _faces) {
      if (face.mover == edge->mover && face.normal.dot(edge->normal) > kInternalEdgeCos &&
          btFabs(face.normal.dot(edge->onBox) - face.offset) <= PhysicsWorld::kContactDistance) {
        edge->manifold->removeContactPoint(edge->point);
        break;
      }
    }
  }
}

}  // namespace engine::physics_detail
