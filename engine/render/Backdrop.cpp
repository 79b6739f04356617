/*
 * Sets up a quad with the backdrop shading and lets content overwrite its two gradient colours,
 * which live in the material and not in members of this class.
 */
#include "engine/render/Backdrop.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Backdrop);

Backdrop::Backdrop() {
  SetMesh(MeshKind::Quad);
  _material.SetShading(Shading::Backdrop);
  _material.SetColor(BOTTOM_COLOR, Color(0.0f, 0.0f, 0.0f, 1.0f));
  _material.SetColor(TOP_COLOR, Color(0.0f, 0.0f, 0.0f, 1.0f));
}

void Backdrop::Describe(Fields<Backdrop>& f) {
  // Custom because the parsed colour goes into the material by key.
  f.Custom("bottomColor", [](Backdrop& b, const nlohmann::json& j, const FieldContext& ctx) {
    Color c(0.0f);
    ParseValue(j, c, ctx);
    b._material.SetColor(BOTTOM_COLOR, c);
  });
  f.Custom("topColor", [](Backdrop& b, const nlohmann::json& j, const FieldContext& ctx) {
    Color c(0.0f);
    ParseValue(j, c, ctx);
    b._material.SetColor(TOP_COLOR, c);
  });
}

}  // namespace engine
