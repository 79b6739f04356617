#pragma once
// The library's collision dispatcher, except that a trigger pair no body listens to is not tested: its
// collision algorithm runs once, so that its contact manifold is made when it would have been (the order of
// manifolds is the order contacts are solved in), and then rests until one of the bodies listens again.
#include <btBulletDynamicsCommon.h>

namespace engine::physics_detail {

// A pair with a trigger whose bodies both do not listen: nothing would hear its enter and leave.
bool Unheard(const btCollisionObject* a, const btCollisionObject* b);

class PairDispatcher final : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;

  btCollisionAlgorithm* findAlgorithm(const btCollisionObjectWrapper* body0Wrap,
                                      const btCollisionObjectWrapper* body1Wrap,
                                      btPersistentManifold* sharedManifold,
                                      ebtDispatcherQueryType queryType) override;
};

}  // namespace engine::physics_detail
