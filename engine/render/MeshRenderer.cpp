/*
 * Draws one mesh, built-in or supplied, with a material the component owns. The mesh and detail
 * fields and both SetMesh overloads end by replacing _mesh and calling BoundsChanged, so any new
 * way to change the mesh must do the same. Built-in shapes come from the shared cache behind
 * BuiltinMesh. A null mesh is allowed: the draw calls skip it and its local bounds are empty.
 * World bounds are worked out on demand and kept until the transform or the mesh's own bounds
 * change.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/detail/RenderEnums.h"
#include "engine/scene/SceneObject.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(MeshRenderer);

namespace {
// Finer than this is no low-poly look, and a sphere's triangles grow fourfold with each subdivision: a wild
// detail would stall the load building a mesh of billions of triangles.
constexpr int kMaxSegments = 256;
// Five steps turn the 20 faces of the icosahedron into 20 x 1024 = 20480 triangles; a sixth would
// give 81920.
constexpr int kMaxSphereSubdivisions = 5;

// Refuses a detail the mesh kind cannot be built with; called before each rebuild from content.
void CheckDetail(MeshKind kind, int detail, const FieldContext& ctx) {
  // The limit depends on the kind: 6 passes for a cylinder but exceeds a sphere's 5. A negative
  // detail passes and picks the default in BuiltinMesh.
  const int most = kind == MeshKind::Sphere ? kMaxSphereSubdivisions : kMaxSegments;
  if (detail > most)
    ctx.Fail("detail " + std::to_string(detail) + " is finer than this mesh allows (at most " + std::to_string(most) + ")");
}
}  // namespace

MeshRenderer::MeshRenderer() { Rebuild(); }

void MeshRenderer::Describe(Fields<MeshRenderer>& f) {
  // The mesh and detail fields each check the pair as it stands, so either may be read first:
  // detail 12 passes on the default box, then fails once mesh says Sphere.
  f.Custom("mesh", [](MeshRenderer& r, const nlohmann::json& j, const FieldContext& ctx) {
    ParseValue(j, r._kind, ctx);
    CheckDetail(r._kind, r._detail, ctx);
    r.Rebuild();
  });
  f.Custom("detail", [](MeshRenderer& r, const nlohmann::json& j, const FieldContext& ctx) {
    ParseValue(j, r._detail, ctx);
    CheckDetail(r._kind, r._detail, ctx);
    r.Rebuild();
  });
  f.Custom("shading", [](MeshRenderer& r, const nlohmann::json& j, const FieldContext& ctx) {
    Shading s = Shading::Lit;
    ParseValue(j, s, ctx);
    r._material.SetShading(s);
  });
  f.Custom("blend", [](MeshRenderer& r, const nlohmann::json& j, const FieldContext& ctx) {
    BlendMode b = BlendMode::Opaque;
    ParseValue(j, b, ctx);
    r._material.SetBlend(b);
  });
  f.Custom("doubleSided", [](MeshRenderer& r, const nlohmann::json& j, const FieldContext& ctx) {
    bool d = false;
    ParseValue(j, d, ctx);
    r._material.SetDoubleSided(d);
  });
  f.Custom("castShadows", [](MeshRenderer& r, const nlohmann::json& j, const FieldContext& ctx) {
    bool casts = true;
    ParseValue(j, casts, ctx);
    r._material.SetCastsShadow(casts);
  });
  f.Custom("slopeMarks", [](MeshRenderer& r, const nlohmann::json& j, const FieldContext& ctx) {
    bool marks = false;
    ParseValue(j, marks, ctx);
    r._material.SetSlopeMarks(marks);
  });
  f.Custom("color", [](MeshRenderer& r, const nlohmann::json& j, const FieldContext& ctx) {
    Color c(1.0f);
    ParseValue(j, c, ctx);
    r._material.SetColor("_Color", c);
  });
  f.Custom("emission", [](MeshRenderer& r, const nlohmann::json& j, const FieldContext& ctx) {
    Color c(0.0f);
    ParseValue(j, c, ctx);
    r._material.SetColor("_EmissionColor", c);
  });
  f.Custom("colors", [](MeshRenderer& r, const nlohmann::json& j, const FieldContext& ctx) {
    if (!j.is_object()) ctx.Fail("expected an object of named colours, got " + DescribeJson(j));
    for (auto it = j.begin(); it != j.end(); ++it) {
      Color c(1.0f);
      ParseValue(it.value(), c, ctx);
      // Keys reach the material unchanged, so "_Color" here names the same colour as the color
      // field.
      r._material.SetColor(it.key(), c);
    }
  });
}

void MeshRenderer::SetMesh(MeshKind kind, int detail) {
  _kind = kind;
  _detail = detail;
  Rebuild();
}

// The kind becomes None because this mesh did not come from BuiltinMesh. Null is accepted and
// leaves nothing to draw.
void MeshRenderer::SetMesh(std::shared_ptr<const MeshData> mesh) {
  _kind = MeshKind::None;
  _mesh = std::move(mesh);
  BoundsChanged();
}

void MeshRenderer::Rebuild() {
  _mesh = BuiltinMesh(_kind, _detail);
  BoundsChanged();
}

Aabb MeshRenderer::localBounds() const { return _mesh ? _mesh->bounds : Aabb{}; }

bool MeshRenderer::WorldBounds(Aabb& out) const {
  // A backdrop fills its camera's whole view wherever it is.
  if (_material.shading() == Shading::Backdrop) return false;
  // Having no mesh still returns true, with an empty box; false is kept for the backdrop, which
  // has no usable bounds.
  if (!_mesh || _mesh->bounds.IsEmpty()) {
    out = Aabb{};
    return true;
  }
  const unsigned long long version = transform().worldMatrixVersion();
  // Both tests are needed: the version catches a moved transform, the local bounds catch a mesh
  // swapped while the transform stays still.
  if (version != _boundsVersion || !(_mesh->bounds == _boundsFrom)) {
    _worldBounds = _mesh->bounds.Transformed(transform().localToWorld());
    _boundsFrom = _mesh->bounds;
    _boundsVersion = version;
  }
  out = _worldBounds;
  return true;
}

void MeshRenderer::Draw(DrawContext& context) {
  if (!_mesh) return;
  const MeshHandle handle = context.system.GpuMesh(_mesh);
  context.renderer.DrawMesh(handle, _material, transform().localToWorld());
}

void MeshRenderer::DrawShadow(DrawContext& context) {
  if (!_mesh || !_material.castsShadow()) return;
  context.renderer.DrawShadowCaster(context.system.GpuMesh(_mesh), _material, transform().localToWorld());
}

}  // namespace engine
