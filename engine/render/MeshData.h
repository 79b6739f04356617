#pragma once
// Triangle meshes on the CPU, and the built-in low-poly shapes. Needs no GL context.
//
// Triangles wind counter-clockwise seen from outside (right-handed: cross(b - a, c - a) points out).
// The built-in shapes are flat-shaded: every triangle has its own three vertices carrying the face normal.
// Sizes follow the usual primitives: box 1 x 1 x 1, sphere diameter 1, cylinder (and ring) diameter 1 and
// height 2 (along y), quad 1 x 1 in the XY plane facing -Z (towards a camera looking along +Z), plane 1 x 1
// in the XZ plane facing +Y. The collectibles fit in about a unit: diamond and hourglass stand along y, the
// heart faces -Z. All are centred on the origin.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Aabb.h"

namespace engine {

struct MeshVertex {
  Vec3 position{0.0f};
  Vec3 normal{0.0f, 1.0f, 0.0f};
  Vec2 uv{0.0f};
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;  // three per triangle
  Aabb bounds;                         // of the vertex positions

  void ComputeBounds();
};

MeshData MakeBoxMesh();
// subdivisions 0 gives the 20-face icosahedron, each step quadruples the faces.
MeshData MakeSphereMesh(int subdivisions = 1);
MeshData MakeCylinderMesh(int segments = 12);
// The cylinder with a hole: a band from radius 0.38 to 0.5 (a marker ring on the floor when flattened).
MeshData MakeRingMesh(int segments = 24);
MeshData MakeQuadMesh();
MeshData MakePlaneMesh();
MeshData MakeDiamondMesh(int segments = 8);
MeshData MakeHeartMesh(int outlinePoints = 24);
MeshData MakeHourglassMesh(int segments = 8);

// A flat-shaded mesh from shared positions and triangle indices (face normals, UVs from x and y).
// Returns an empty mesh when an index is out of range or the count is not a multiple of three.
MeshData MakeFlatMesh(const std::vector<Vec3>& positions, const std::vector<std::uint32_t>& indices);
// A mesh used as given (smooth or authored normals). Same checks as MakeFlatMesh.
MeshData MakeMesh(std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices);

}  // namespace engine
