/*
 * Declares the Text component's content fields and turns its settings into layout options in
 * pixels. Describe rejects sizes, spacing and outline widths that are out of range, and fonts that
 * are not resource paths. LayoutOptions scales the font size from reference units to pixels and,
 * with best fit on, shrinks it until the measured text fits the rectangle or the minimum size is
 * reached.
 */
#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/assets/ContentFile.h"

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
  f.Field("bestFit", &Text::_bestFit);
  f.Custom("minFontSize", [](Text& t, const nlohmann::json& j, const FieldContext& ctx) {
    ParseValue(j, t._minFontSize, ctx);
    if (t._minFontSize <= 0) ctx.Fail("minFontSize must be above 0, got " + DescribeJson(j));
  });
  f.Custom("lineSpacing", [](Text& t, const nlohmann::json& j, const FieldContext& ctx) {
    ParseValue(j, t._lineSpacing, ctx);
    if (t._lineSpacing <= 0.0f) ctx.Fail("lineSpacing must be above 0, got " + DescribeJson(j));
  });
  f.Custom("font", [](Text& t, const nlohmann::json& j, const FieldContext& ctx) {
    ParseValue(j, t._font, ctx);
    if (const std::string fault = ResourcePathFault(t._font); !fault.empty())
      ctx.Fail("font '" + t._font + "' is not a resource path: " + fault);
  });
  f.Field("raycastTarget", &Text::_raycastTarget);
  // The outline's colour and width sit inside a nested struct, so they are set through custom
  // parsers instead of a direct member pointer.
  f.Custom("outlineColor", [](Text& t, const nlohmann::json& j, const FieldContext& ctx) {
    ParseValue(j, t._outline.color, ctx);
  });
  f.Custom("outlineWidth", [](Text& t, const nlohmann::json& j, const FieldContext& ctx) {
    ParseValue(j, t._outline.width, ctx);
    if (t._outline.width < 0.0f) ctx.Fail("outlineWidth must be 0 or above, got " + DescribeJson(j));
  });
}

TextLayoutOptions Text::LayoutOptions(const Font& font, const Vec2& rectPixels, float unitPixels) const {
  TextLayoutOptions options;
  options.size = static_cast<float>(_fontSize) * unitPixels;
  options.align = _align;
  options.verticalAlign = _verticalAlign;
  // Zero stands for no wrapping width.
  options.maxWidth = _wrap ? rectPixels.x : 0.0f;
  options.lineSpacing = _lineSpacing;
  // A rectangle without area gives nothing to fit into, so the full size is kept.
  if (!_bestFit || rectPixels.x <= 0.0f || rectPixels.y <= 0.0f) return options;
  // Capped at the font size, so a larger minimum does not enlarge the text: with font size 20 and
  // minimum 30 the loop below does not run.
  const float smallest = std::min(static_cast<float>(_minFontSize), static_cast<float>(_fontSize)) * unitPixels;
  // Width and height scale with the size on one line; wrapping may move words at a new size, so
  // measure again after each step. A few steps settle every real label.
  for (int step = 0; step < 4 && options.size > smallest; ++step) {
    const Vec2 measured = font.Measure(_text, options);
    // The tighter axis decides. At size 80, text 400 wide in a rectangle 300 wide gives 0.75, so
    // the next size is 80 * 0.75 * 0.999 = 59.94. An axis that measures zero sets no limit.
    const float scale = std::min(measured.x > 0.0f ? rectPixels.x / measured.x : 1.0f,
                                 measured.y > 0.0f ? rectPixels.y / measured.y : 1.0f);
    // Best fit only shrinks; text that already fits keeps its size.
    if (scale >= 1.0f) break;
    // A hair under the exact ratio, so rounding in the layout never leaves it a pixel too wide.
    options.size = std::max(smallest, options.size * scale * 0.999f);
  }
  // Text can still overflow here if it is too large even at the smallest size.
  return options;
}

}  // namespace engine::ui
