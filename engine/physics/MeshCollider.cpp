/*
 * Holds a triangle mesh, read from content or given by SetMesh, and hands out a scaled copy as its
 * shape.
 */
#include "engine/physics/MeshCollider.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(MeshCollider);

void MeshCollider::Describe(Fields<MeshCollider>& f) {
  DescribeCommon(f);
  f.Field("vertices", &MeshCollider::_vertices);
  f.Custom("triangles", [](MeshCollider& c, const nlohmann::json& j, const FieldContext& ctx) {
    std::vector<int> indices;
    ParseValue(j, indices, ctx);
    if (indices.size() % 3 != 0) ctx.Fail("expected three indices per triangle, got " + std::to_string(indices.size()));
    c._triangles.clear();
    for (int index : indices) {
      // Checked before the cast, which would turn -1 into 4294967295. Indices past the last vertex
      // are caught in PhysicsSystem::Create.
      if (index < 0) ctx.Fail("vertex index " + std::to_string(index) + " is negative");
      c._triangles.push_back(static_cast<uint32_t>(index));
    }
  });
}

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> triangles) {
  _vertices = std::move(vertices);
  _triangles = std::move(triangles);
  Changed();
}

ColliderShape MeshCollider::Shape(const Vec3& worldScale) const {
  // Scaling a copy keeps _vertices in local units, so a rebuild at another scale does not
  // compound.
  std::vector<Vec3> scaled = _vertices;
  for (Vec3& v : scaled) v *= worldScale;
  return ColliderShape::Mesh(std::move(scaled), _triangles);
}

}  // namespace engine
