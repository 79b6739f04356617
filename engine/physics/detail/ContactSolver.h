#pragma once
// The library's sequential impulse solver with its working lists given room at once, so that a step with
// more bodies or contacts than any before (a pile-up, a platform boarded) grows none of them. Room only:
// the lists are filled and solved as before.
#include <btBulletDynamicsCommon.h>

namespace engine::physics_detail {

class ContactSolver final : public btSequentialImpulseConstraintSolver {
 public:
  // Room for this many bodies and contact points in one step.
  explicit ContactSolver(int room) {
    m_tmpSolverBodyPool.reserve(room);
    m_tmpSolverContactConstraintPool.reserve(room);
    m_tmpSolverContactFrictionConstraintPool.reserve(2 * room);  // two friction directions per point at most
    m_orderTmpConstraintPool.reserve(room);
    m_orderFrictionConstraintPool.reserve(2 * room);
  }
};

}  // namespace engine::physics_detail
