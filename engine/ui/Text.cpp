#include "engine/ui/Text.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(Text);

void Text::Describe(Fields<Text>& f) {
  f.Field("text", &Text::_text);
  f.Field("color", &Text::_color);
  f.Custom("fontSize", [](Text& t, const nlohmann::json& j, const FieldContext& ctx) {
    ParseValue(j, t._fontSize, ctx);
    if (t._fontSize <= 0) ctx.Fail("fontSize must be above 0, got " + DescribeJson(j));
  });
  f.Field("align", &Text::_align);
  f.Field("verticalAlign", &Text::_verticalAlign);
  f.Field("wrap", &Text::_wrap);
  f.Custom("lineSpacing", [](Text& t, const nlohmann::json& j, const FieldContext& ctx) {
    ParseValue(j, t._lineSpacing, ctx);
    if (t._lineSpacing <= 0.0f) ctx.Fail("lineSpacing must be above 0, got " + DescribeJson(j));
  });
  f.Field("font", &Text::_font);
  f.Field("raycastTarget", &Text::_raycastTarget);
}

}  // namespace engine::ui
