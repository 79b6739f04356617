#pragma once
// A mesh drawn with its own material: a built-in shape (box, sphere, diamond...) or a generated one.
//
// Content fields (defaults in brackets):
//   mesh         None | Box | Sphere | Cylinder | Ring | Quad | Plane | Diamond | Heart | Hourglass  [Box]
//   detail       subdivisions (a sphere, up to 5) or segments (the other round shapes, up to 256); -1 for the
//                usual low-poly look  [-1]
//   shading      Lit | Unlit | Backdrop | BlobShadow  [Lit]
//   blend        Opaque | Alpha | Additive  [Opaque]
//   doubleSided  draw both faces  [false]
//   castShadows  an opaque Lit mesh shadows what lies below it along the light  [true]
//   slopeMarks   chevrons pointing downhill on its tilted faces (ramps)  [false]
//   color        the material's "_Color"  [white]
//   emission     the material's "_EmissionColor"  [black]
//   colors       any named colours: {"_BottomColor": "#190f1a", ...}
#include <memory>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/Renderable.h"

namespace engine {

class MeshRenderer : public Renderable {
 public:
  MeshRenderer();
  static void Describe(Fields<MeshRenderer>& f);

  // The renderer's own material: changing it changes only this renderer. Its shading stays as it was
  // when the renderer was enabled (a backdrop is never culled, other shadings are).
  Material& material() { return _material; }
  const Material& material() const { return _material; }

  void SetMesh(MeshKind kind, int detail = -1);
  // A generated shape; shared meshes are uploaded once.
  void SetMesh(std::shared_ptr<const MeshData> mesh);
  const std::shared_ptr<const MeshData>& mesh() const { return _mesh; }
  MeshKind meshKind() const { return _kind; }

  // Bounds of the mesh in its own space (empty without a mesh).
  Aabb localBounds() const;

  bool WorldBounds(Aabb& out) const override;
  bool boundsFollowTransform() const override { return true; }
  void Draw(DrawContext& context) override;
  void DrawShadow(DrawContext& context) override;

 protected:
  Material _material;

 private:
  void Rebuild();

  MeshKind _kind = MeshKind::Box;
  int _detail = -1;
  std::shared_ptr<const MeshData> _mesh;
  // The world bounds last worked out, and the local bounds and world matrix version they came from.
  mutable Aabb _worldBounds;
  mutable Aabb _boundsFrom;
  mutable unsigned long long _boundsVersion = 0;
};

}  // namespace engine
