#include "engine/render/MeshData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

// Appends flat-shaded triangles; skips slivers so shapes with points on an axis stay clean.
class FlatBuilder {
 public:
  void Triangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec2& ua = Vec2(0.0f),
                const Vec2& ub = Vec2(0.0f), const Vec2& uc = Vec2(0.0f)) {
    const Vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    if (len < 1e-9f) return;
    const Vec3 normal = n / len;
    const auto base = static_cast<std::uint32_t>(_mesh.vertices.size());
    _mesh.vertices.push_back({a, normal, ua});
    _mesh.vertices.push_back({b, normal, ub});
    _mesh.vertices.push_back({c, normal, uc});
    _mesh.indices.insert(_mesh.indices.end(), {base, base + 1, base + 2});
  }
  // A triangle of a convex shape around center, turned to face away from it.
  void OutwardTriangle(const Vec3& center, const Vec3& a, const Vec3& b, const Vec3& c) {
    const Vec3 n = glm::cross(b - a, c - a);
    if (glm::dot(n, (a + b + c) / 3.0f - center) < 0.0f) {
      Triangle(a, c, b, PlanarUv(a), PlanarUv(c), PlanarUv(b));
    } else {
      Triangle(a, b, c, PlanarUv(a), PlanarUv(b), PlanarUv(c));
    }
  }
  // Counter-clockwise corners seen from the front.
  void Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, bool faceUvs = false) {
    if (faceUvs) {
      Triangle(a, b, c, {0, 0}, {1, 0}, {1, 1});
      Triangle(a, c, d, {0, 0}, {1, 1}, {0, 1});
    } else {
      Triangle(a, b, c, PlanarUv(a), PlanarUv(b), PlanarUv(c));
      Triangle(a, c, d, PlanarUv(a), PlanarUv(c), PlanarUv(d));
    }
  }
  static Vec2 PlanarUv(const Vec3& p) { return {p.x + 0.5f, p.y + 0.5f}; }

  MeshData Take() {
    _mesh.ComputeBounds();
    return std::move(_mesh);
  }

 private:
  MeshData _mesh;
};

// Surface of revolution about y. The profile runs (radius, y) from the bottom to the top along the outer
// surface, so with counter-clockwise segments every face points out (caps included).
MeshData Lathe(const std::vector<Vec2>& profile, int segments, float phase = 0.0f) {
  FlatBuilder b;
  auto at = [&](int seg, const Vec2& p) {
    const float a = phase + 2.0f * kPi * static_cast<float>(seg % segments) / static_cast<float>(segments);
    return Vec3(p.x * std::cos(a), p.y, p.x * std::sin(a));
  };
  for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
    for (int s = 0; s < segments; ++s) {
      const Vec3 a = at(s + 1, profile[i]), bb = at(s, profile[i]);
      const Vec3 c = at(s, profile[i + 1]), d = at(s + 1, profile[i + 1]);
      b.Quad(a, bb, c, d);
    }
  }
  return b.Take();
}

}  // namespace

void MeshData::ComputeBounds() {
  bounds = Aabb{};
  for (const MeshVertex& v : vertices) bounds.Encapsulate(v.position);
}

MeshData MakeBoxMesh() {
  FlatBuilder b;
  const float h = 0.5f;
  // For each face: outward axis, and two axes spanning it so that u x v = normal.
  const std::array<std::array<Vec3, 3>, 6> faces = {{
      {Vec3(1, 0, 0), Vec3(0, 0, -1), Vec3(0, 1, 0)},
      {Vec3(-1, 0, 0), Vec3(0, 0, 1), Vec3(0, 1, 0)},
      {Vec3(0, 1, 0), Vec3(1, 0, 0), Vec3(0, 0, -1)},
      {Vec3(0, -1, 0), Vec3(1, 0, 0), Vec3(0, 0, 1)},
      {Vec3(0, 0, 1), Vec3(1, 0, 0), Vec3(0, 1, 0)},
      {Vec3(0, 0, -1), Vec3(-1, 0, 0), Vec3(0, 1, 0)},
  }};
  for (const auto& f : faces) {
    const Vec3 c = f[0] * h, u = f[1] * h, v = f[2] * h;
    b.Quad(c - u - v, c + u - v, c + u + v, c - u + v, true);
  }
  return b.Take();
}

MeshData MakeSphereMesh(int subdivisions) {
  const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
  std::vector<Vec3> points = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                              {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
  for (Vec3& p : points) p = glm::normalize(p);
  std::vector<std::array<std::uint32_t, 3>> faces = {
      {0, 11, 5}, {0, 5, 1}, {0, 1, 7}, {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
      {11, 10, 2}, {10, 7, 6}, {7, 1, 8}, {3, 9, 4}, {3, 4, 2}, {3, 2, 6}, {3, 6, 8},
      {3, 8, 9}, {4, 9, 5}, {2, 4, 11}, {6, 2, 10}, {8, 6, 7}, {9, 8, 1}};
  for (int level = 0; level < subdivisions; ++level) {
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> midpoints;
    auto midpoint = [&](std::uint32_t a, std::uint32_t b) {
      const auto key = std::minmax(a, b);
      const auto found = midpoints.find(key);
      if (found != midpoints.end()) return found->second;
      points.push_back(glm::normalize(points[a] + points[b]));
      const auto index = static_cast<std::uint32_t>(points.size() - 1);
      midpoints.emplace(key, index);
      return index;
    };
    std::vector<std::array<std::uint32_t, 3>> finer;
    for (const auto& f : faces) {
      const std::uint32_t ab = midpoint(f[0], f[1]), bc = midpoint(f[1], f[2]), ca = midpoint(f[2], f[0]);
      finer.push_back({f[0], ab, ca});
      finer.push_back({f[1], bc, ab});
      finer.push_back({f[2], ca, bc});
      finer.push_back({ab, bc, ca});
    }
    faces = std::move(finer);
  }
  FlatBuilder b;
  for (const auto& f : faces) {
    b.OutwardTriangle(Vec3(0.0f), points[f[0]] * 0.5f, points[f[1]] * 0.5f, points[f[2]] * 0.5f);
  }
  return b.Take();
}

MeshData MakeCylinderMesh(int segments) {
  return Lathe({{0.0f, -1.0f}, {0.5f, -1.0f}, {0.5f, 1.0f}, {0.0f, 1.0f}}, segments < 3 ? 3 : segments);
}

MeshData MakeRingMesh(int segments) {
  // Bottom, outer wall, top, inner wall: each faces away from the band's inside.
  return Lathe({{0.38f, -1.0f}, {0.5f, -1.0f}, {0.5f, 1.0f}, {0.38f, 1.0f}, {0.38f, -1.0f}},
               segments < 3 ? 3 : segments);
}

MeshData MakeQuadMesh() {
  FlatBuilder b;
  // Seen from -Z (a camera looking along +Z), +X is to the right: counter-clockwise from there.
  b.Quad({-0.5f, -0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {0.5f, -0.5f, 0.0f});
  return b.Take();
}

MeshData MakePlaneMesh() {
  FlatBuilder b;
  b.Triangle({-0.5f, 0.0f, -0.5f}, {-0.5f, 0.0f, 0.5f}, {0.5f, 0.0f, 0.5f}, {0, 0}, {0, 1}, {1, 1});
  b.Triangle({-0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, 0.5f}, {0.5f, 0.0f, -0.5f}, {0, 0}, {1, 1}, {1, 0});
  return b.Take();
}

MeshData MakeDiamondMesh(int segments) {
  // Pavilion point, girdle band, crown, table: a cut gem standing on its point.
  return Lathe({{0.0f, -0.55f}, {0.5f, 0.05f}, {0.5f, 0.13f}, {0.3f, 0.35f}, {0.0f, 0.35f}},
               segments < 3 ? 3 : segments, kPi / static_cast<float>(segments));
}

MeshData MakeHeartMesh(int outlinePoints) {
  const int n = outlinePoints < 8 ? 8 : outlinePoints;
  // The classic heart curve, counter-clockwise in the XY plane, scaled to about a unit across.
  std::vector<Vec2> outline;
  for (int i = 0; i < n; ++i) {
    const float t = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(n);
    const float s = std::sin(t);
    const float x = 16.0f * s * s * s;
    const float y = 13.0f * std::cos(t) - 5.0f * std::cos(2 * t) - 2.0f * std::cos(3 * t) - std::cos(4 * t);
    outline.push_back(Vec2(-x, y + 2.5f) / 34.0f);  // negated x runs counter-clockwise
  }
  const float halfDepth = 0.15f;
  FlatBuilder b;
  // The curve is star-shaped about this point, so fans from it cover front and back exactly.
  const Vec2 hub(0.0f, 0.0f);
  for (int i = 0; i < n; ++i) {
    const Vec2 p = outline[i], q = outline[(i + 1) % n];
    // Front faces -Z: seen from there the counter-clockwise outline runs clockwise, so reverse it.
    b.Triangle({hub, -halfDepth}, {q, -halfDepth}, {p, -halfDepth}, FlatBuilder::PlanarUv({hub, 0}),
               FlatBuilder::PlanarUv({q, 0}), FlatBuilder::PlanarUv({p, 0}));
    b.Triangle({hub, halfDepth}, {p, halfDepth}, {q, halfDepth}, FlatBuilder::PlanarUv({hub, 0}),
               FlatBuilder::PlanarUv({p, 0}), FlatBuilder::PlanarUv({q, 0}));
    b.Quad({p, -halfDepth}, {q, -halfDepth}, {q, halfDepth}, {p, halfDepth});
  }
  return b.Take();
}

MeshData MakeHourglassMesh(int segments) {
  // Bottom plate, lower bulb, neck, upper bulb, top plate.
  return Lathe({{0.0f, -0.55f}, {0.42f, -0.55f}, {0.42f, -0.45f}, {0.34f, -0.45f}, {0.3f, -0.25f},
                {0.07f, 0.0f}, {0.3f, 0.25f}, {0.34f, 0.45f}, {0.42f, 0.45f}, {0.42f, 0.55f}, {0.0f, 0.55f}},
               segments < 3 ? 3 : segments);
}

MeshData MakeFlatMesh(const std::vector<Vec3>& positions, const std::vector<std::uint32_t>& indices) {
  if (indices.size() % 3 != 0) return {};
  for (std::uint32_t i : indices) {
    if (i >= positions.size()) return {};
  }
  FlatBuilder b;
  for (std::size_t i = 0; i < indices.size(); i += 3) {
    const Vec3& p0 = positions[indices[i]];
    const Vec3& p1 = positions[indices[i + 1]];
    const Vec3& p2 = positions[indices[i + 2]];
    b.Triangle(p0, p1, p2, FlatBuilder::PlanarUv(p0), FlatBuilder::PlanarUv(p1), FlatBuilder::PlanarUv(p2));
  }
  return b.Take();
}

MeshData MakeMesh(std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices) {
  if (indices.size() % 3 != 0) return {};
  for (std::uint32_t i : indices) {
    if (i >= vertices.size()) return {};
  }
  MeshData mesh;
  mesh.vertices = std::move(vertices);
  mesh.indices = std::move(indices);
  mesh.ComputeBounds();
  return mesh;
}

}  // namespace engine
