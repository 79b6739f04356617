#pragma once
// The library's dynamics world with two changes made before contacts are solved each step: friction and
// bounciness of a pair are averaged, and contacts with the inner edges of flat tiled floors are dropped.
// Bodies that stay where they are keep the box computed for them, instead of computing it anew every step.
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace engine::physics_detail {

class DynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  void solveConstraints(btContactSolverInfo& solverInfo) override;
  void updateAabbs() override;

 private:
  struct FaceContact {
    const btCollisionObject* mover;
    btVector3 normal;  // out of the face, toward the mover
    btScalar offset;   // of the face's plane along the normal
  };
  struct EdgeContact {
    btPersistentManifold* manifold;
    int point;
    const btCollisionObject* mover;
    btVector3 normal;
    btVector3 onBox;
  };

  void AverageMaterials();
  void DropInternalEdgeContacts();

  std::vector<FaceContact> _faces;
  std::vector<EdgeContact> _edges;
};

}  // namespace engine::physics_detail
