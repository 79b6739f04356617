#pragma once
// The built-in shapes as shared CPU meshes, generated once per kind and detail. Renderers hold them by
// shared pointer; the render system uploads each mesh once, keyed by the pointer.
#include <memory>

#include "engine/render/MeshData.h"

namespace engine {

enum class MeshKind { None, Box, Sphere, Cylinder, Ring, Quad, Plane, Diamond, Heart, Hourglass };

// detail: sphere subdivisions, or segments / outline points of the round shapes; below 0 picks the
// shape's usual low-poly detail. Null for MeshKind::None.
std::shared_ptr<const MeshData> BuiltinMesh(MeshKind kind, int detail = -1);

}  // namespace engine
