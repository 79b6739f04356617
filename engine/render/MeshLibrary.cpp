/*
 * Builds the primitive shapes on first request and hands out shared, read-only meshes from a cache
 * that lasts for the whole run, so equal requests get the same pointer.
 */
#include "engine/render/MeshLibrary.h"

#include <map>
#include <utility>

namespace engine {
namespace {

// Too small a detail falls back to the shape's default: a cylinder asked for 2 segments gets 12,
// while a sphere takes 0 as the plain icosahedron.
MeshData Generate(MeshKind kind, int detail) {
  switch (kind) {
    case MeshKind::None: break;
    case MeshKind::Box: return MakeBoxMesh();
    case MeshKind::Sphere: return MakeSphereMesh(detail < 0 ? 1 : detail);
    case MeshKind::Cylinder: return MakeCylinderMesh(detail < 3 ? 12 : detail);
    case MeshKind::Ring: return MakeRingMesh(detail < 3 ? 24 : detail);
    case MeshKind::Quad: return MakeQuadMesh();
    case MeshKind::Plane: return MakePlaneMesh();
    case MeshKind::Diamond: return MakeDiamondMesh(detail < 3 ? 8 : detail);
    case MeshKind::Heart: return MakeHeartMesh(detail < 8 ? 24 : detail);
    case MeshKind::Hourglass: return MakeHourglassMesh(detail < 3 ? 8 : detail);
  }
  return {};
}

}  // namespace

std::shared_ptr<const MeshData> BuiltinMesh(MeshKind kind, int detail) {
  if (kind == MeshKind::None) return nullptr;
  // Shapes without a detail setting share one entry whatever detail is asked for.
  if (kind == MeshKind::Box || kind == MeshKind::Quad || kind == MeshKind::Plane || detail < 0) detail = -1;
  static std::map<std::pair<int, int>, std::shared_ptr<const MeshData>> cache;
  // Indexing inserts a null pointer for a new key, which the next line fills.
  auto& slot = cache[{static_cast<int>(kind), detail}];
  if (!slot) slot = std::make_shared<const MeshData>(Generate(kind, detail));
  return slot;
}

}  // namespace engine
