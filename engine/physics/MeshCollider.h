#pragma once
// A triangle-mesh collider for static and kinematic pieces (an object with a dynamic Rigidbody cannot use
// one). Content fields (besides those of Collider):
//   vertices   [Vec3...]  points in the object's local frame (times its scale)
//   triangles  [int...]   three vertex indices per triangle
// Drawn meshes will be able to supply their triangles through SetMesh.
#include <cstdint>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class MeshCollider : public Collider {
 public:
  static void Describe(Fields<MeshCollider>& f);

  void SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> triangles);
  const std::vector<Vec3>& vertices() const { return _vertices; }
  const std::vector<uint32_t>& triangles() const { return _triangles; }

  ColliderShape Shape(const Vec3& worldScale) const override;

 private:
  std::vector<Vec3> _vertices;
  std::vector<uint32_t> _triangles;
};

}  // namespace engine
