#include "engine/physics/detail/PairDispatcher.h"

#include <new>

#include "engine/physics/detail/PhysicsBody.h"

namespace engine::physics_detail {
namespace {

// Runs the library's algorithm of a trigger pair while someone listens to the pair, and once in any case.
class TriggerPairAlgorithm final : public btCollisionAlgorithm {
 public:
  TriggerPairAlgorithm(btDispatcher* dispatcher, btCollisionAlgorithm* inner) : _inner(inner) {
    m_dispatcher = dispatcher;
  }
  ~TriggerPairAlgorithm() override {
    _inner->~btCollisionAlgorithm();
    m_dispatcher->freeCollisionAlgorithm(_inner);
  }

  void processCollision(const btCollisionObjectWrapper* body0Wrap, const btCollisionObjectWrapper* body1Wrap,
                        const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) override {
    if (_tested && Unheard(body0Wrap->getCollisionObject(), body1Wrap->getCollisionObject())) return;
    _tested = true;
    _inner->processCollision(body0Wrap, body1Wrap, dispatchInfo, resultOut);
  }

  btScalar calculateTimeOfImpact(btCollisionObject* body0, btCollisionObject* body1,
                                 const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) override {
    return _inner->calculateTimeOfImpact(body0, body1, dispatchInfo, resultOut);
  }

  void getAllContactManifolds(btManifoldArray& manifoldArray) override {
    _inner->getAllContactManifolds(manifoldArray);
  }

 private:
  btCollisionAlgorithm* _inner;
  bool _tested = false;
};

}  // namespace

bool Unheard(const btCollisionObject* a, const btCollisionObject* b) {
  const PhysicsBody* bodyA = BodyOf(a);
  const PhysicsBody* bodyB = BodyOf(b);
  return (bodyA->trigger || bodyB->trigger) && !bodyA->listening && !bodyB->listening;
}

btCollisionAlgorithm* PairDispatcher::findAlgorithm(const btCollisionObjectWrapper* body0Wrap,
                                                    const btCollisionObjectWrapper* body1Wrap,
                                                    btPersistentManifold* sharedManifold,
                                                    ebtDispatcherQueryType queryType) {
  btCollisionAlgorithm* algorithm =
      btCollisionDispatcher::findAlgorithm(body0Wrap, body1Wrap, sharedManifold, queryType);
  // Only algorithms that own their manifold for the pair's whole life are held back. A compound's
  // algorithm makes and drops its children's algorithms as they overlap; the children come through here.
  // Triangles of a mesh share the mesh pair's manifold and are made afresh every step.
  if (!algorithm || queryType != BT_CONTACT_POINT_ALGORITHMS || sharedManifold) return algorithm;
  const btCollisionObject* object0 = body0Wrap->getCollisionObject();
  const btCollisionObject* object1 = body1Wrap->getCollisionObject();
  if (!BodyOf(object0)->trigger && !BodyOf(object1)->trigger) return algorithm;
  if (body0Wrap->getCollisionShape()->isCompound() || body1Wrap->getCollisionShape()->isCompound()) return algorithm;
  void* memory = allocateCollisionAlgorithm(sizeof(TriggerPairAlgorithm));
  return new (memory) TriggerPairAlgorithm(this, algorithm);
}

}  // namespace engine::physics_detail
