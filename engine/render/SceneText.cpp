#include "engine/render/SceneText.h"

#include <algorithm>
#include <cmath>

#include "engine/render/RenderSystem.h"
#include "engine/render/detail/RenderEnums.h"
#include "engine/scene/SceneObject.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(SceneText);

void SceneText::Describe(Fields<SceneText>& f) {
  f.Field("text", &SceneText::_text);
  f.Field("color", &SceneText::_color);
  f.Field("size", &SceneText::_size);
  f.Field("align", &SceneText::_align);
  f.Field("verticalAlign", &SceneText::_verticalAlign);
  f.Field("facing", &SceneText::_facing);
  f.Field("maxWidth", &SceneText::_maxWidth);
  f.Custom("outlineColor", [](SceneText& t, const nlohmann::json& j, const FieldContext& ctx) {
    ParseValue(j, t._outline.color, ctx);
  });
  f.Custom("outlineWidth", [](SceneText& t, const nlohmann::json& j, const FieldContext& ctx) {
    ParseValue(j, t._outline.width, ctx);
    if (t._outline.width < 0.0f) ctx.Fail("outlineWidth must be 0 or above, got " + DescribeJson(j));
  });
}

bool SceneText::WorldBounds(Aabb& out) const {
  if (_text.empty()) {
    out = Aabb{};
    return true;
  }
  const Vec3 scale = transform().lossyScale();
  const float s = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
  // Glyphs of a bold sans are at most about 0.75 em wide; the block may hang on either side of the
  // anchor whatever the alignment, and the text may face any way, so the box is a cube.
  float width = 0.75f * _size * static_cast<float>(_text.size());
  if (_maxWidth > 0.0f) width = std::min(width, _maxWidth);
  const float half = std::max(width, 1.5f * _size) * s;
  out = Aabb::FromCenterExtents(transform().position(), Vec3(half));
  return true;
}

void SceneText::Draw(DrawContext& context) {
  if (_text.empty() || _color.a <= 0.0f) return;
  const Font* font = context.system.sceneFont();
  if (!font) return;
  TextLayoutOptions options;
  options.size = _size;
  options.align = _align;
  options.verticalAlign = _verticalAlign;
  options.maxWidth = _maxWidth;
  context.renderer.DrawSceneText(*font, _text, options, _color, transform().localToWorld(), _facing, _outline);
}

}  // namespace engine
