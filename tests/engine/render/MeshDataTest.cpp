/*
 * Checks the mesh builders through geometry instead of lists of expected vertices. The built-in
 * solids run through one parameterised test that relies on IsClosed and SignedVolume, while the
 * ring, quad, plane and user-supplied meshes have checks of their own. Triangles are read as
 * consecutive triples of indices, and the order of their corners decides which side is outside.
 */
#include "engine/render/MeshData.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace engine {
namespace {

// The mesh is built inside the test through make, and name becomes part of the test's name.
// Setting convex adds a check that holds for shapes without dents.
struct ShapeCase {
  const char* name;
  std::function<MeshData()> make;
  bool convex;
};

// Signed volume by the divergence theorem: positive when every face winds outwards.
double SignedVolume(const MeshData& m) {
  double v = 0.0;
  for (std::size_t i = 0; i < m.indices.size(); i += 3) {
    const Vec3& a = m.vertices[m.indices[i]].position;
    const Vec3& b = m.vertices[m.indices[i + 1]].position;
    const Vec3& c = m.vertices[m.indices[i + 2]].position;
    // Each term is the signed volume of the tetrahedron from the origin to the triangle. On a
    // closed mesh the parts outside cancel, so the origin need not lie inside.
    v += glm::dot(a, glm::cross(b, c)) / 6.0;
  }
  return v;
}

// Every edge of a closed surface is used once in each direction.
bool IsClosed(const MeshData& m) {
  // Faces with different normals need separate vertices, so corners are matched by position, not
  // index, rounded to 1/10000: 0.5 becomes 5000.
  auto key = [](const Vec3& p) { return std::make_tuple(std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)); };
  std::map<std::pair<decltype(key(Vec3())), decltype(key(Vec3()))>, int> edges;
  for (std::size_t i = 0; i < m.indices.size(); i += 3) {
    for (int e = 0; e < 3; ++e) {
      const auto a = key(m.vertices[m.indices[i + e]].position);
      const auto b = key(m.vertices[m.indices[i + (e + 1) % 3]].position);
      // A neighbour walking the edge from b to a undoes both changes and leaves zero; an unmatched
      // edge stays at 1 and -1.
      ++edges[{a, b}];
      --edges[{b, a}];
    }
  }
  for (const auto& entry : edges) {
    if (entry.second != 0) return false;
  }
  return true;
}

class BuiltInShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(BuiltInShape, IsClosedFlatShadedAndWoundOutwards) {
  const ShapeCase& c = GetParam();
  const MeshData m = c.make();
  // An empty mesh would pass as closed, and the loops read three indices at a time.
  ASSERT_FALSE(m.indices.empty());
  ASSERT_EQ(m.indices.size() % 3, 0u);
  EXPECT_TRUE(IsClosed(m));
  EXPECT_GT(SignedVolume(m), 0.01);
  for (std::size_t i = 0; i < m.indices.size(); i += 3) {
    const MeshVertex& a = m.vertices[m.indices[i]];
    const MeshVertex& b = m.vertices[m.indices[i + 1]];
    const MeshVertex& cc = m.vertices[m.indices[i + 2]];
    const Vec3 face = glm::normalize(glm::cross(b.position - a.position, cc.position - a.position));
    // Flat shading: all three corners carry the face normal.
    for (const MeshVertex* v : {&a, &b, &cc}) EXPECT_GT(glm::dot(v->normal, face), 0.9999f);
    if (c.convex) {
      // An outward face of a convex shape around the origin points away from it. The ring's inner
      // wall faces the middle and would give a negative value.
      EXPECT_GE(glm::dot(face, (a.position + b.position + cc.position) / 3.0f), 0.0f);
    }
  }
  // About a unit in size, centred.
  EXPECT_LE(glm::length(m.bounds.Center()), 0.11f);
  EXPECT_GT(m.bounds.Extents().x, 0.2f);
  EXPECT_LE(m.bounds.max.x, 0.51f);
}

INSTANTIATE_TEST_SUITE_P(MeshData, BuiltInShape,
                         ::testing::Values(ShapeCase{"box", [] { return MakeBoxMesh(); }, true},
                                           ShapeCase{"sphere", [] { return MakeSphereMesh(1); }, true},
                                           ShapeCase{"cylinder", [] { return MakeCylinderMesh(10); }, true},
                                           ShapeCase{"ring", [] { return MakeRingMesh(16); }, false},
                                           ShapeCase{"diamond", [] { return MakeDiamondMesh(8); }, true},
                                           ShapeCase{"heart", [] { return MakeHeartMesh(24); }, false},
                                           ShapeCase{"hourglass", [] { return MakeHourglassMesh(8); }, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MeshData, RingIsABandWithAnOpenMiddle) {
  const MeshData ring = MakeRingMesh(16);
  for (const MeshVertex& v : ring.vertices) {
    const float r = glm::length(Vec2(v.position.x, v.position.z));
    EXPECT_GE(r, 0.379f);
    EXPECT_LE(r, 0.501f);
  }
  // Its volume is the cylinder's less the hole's (the polygons' areas scale as r squared).
  const double band = 1.0 - 0.38 * 0.38 / (0.5 * 0.5);
  EXPECT_NEAR(SignedVolume(ring), SignedVolume(MakeCylinderMesh(16)) * band, 1e-3);
}

TEST(MeshData, QuadFacesTheCameraAndPlaneFacesUp) {
  for (const MeshVertex& v : MakeQuadMesh().vertices) EXPECT_EQ(v.normal, Vec3(0.0f, 0.0f, -1.0f));
  for (const MeshVertex& v : MakePlaneMesh().vertices) EXPECT_EQ(v.normal, Vec3(0.0f, 1.0f, 0.0f));
  const MeshData quad = MakeQuadMesh();
  EXPECT_EQ(quad.bounds.min, Vec3(-0.5f, -0.5f, 0.0f));
  EXPECT_EQ(quad.bounds.max, Vec3(0.5f, 0.5f, 0.0f));
}

TEST(MeshData, UserMeshesAreCheckedAndFlatShaded) {
  const std::vector<Vec3> positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const MeshData tetra = MakeFlatMesh(positions, {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3});
  // Four triangles with three corners each give 12 vertices, because no corner is shared although
  // there are four positions.
  EXPECT_EQ(tetra.vertices.size(), 12u);
  // Triangle 1, 2, 3 alone misses the origin, so it supplies the whole volume, 1/6.
  EXPECT_GT(SignedVolume(tetra), 0.0);
  EXPECT_EQ(tetra.bounds.max, Vec3(1.0f));
  EXPECT_TRUE(MakeFlatMesh(positions, {0, 1, 4}).indices.empty());  // index out of range
  EXPECT_TRUE(MakeFlatMesh(positions, {0, 1}).indices.empty());     // not whole triangles
  EXPECT_EQ(MakeMesh({{}, {}, {}}, {0, 1, 2}).indices.size(), 3u);
}

}  // namespace
}  // namespace engine
