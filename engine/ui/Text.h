#pragma once
// A text element: drawn inside its object's rectangle, crisp at every size (signed-distance glyphs).
//
// Content fields:
//   text           string, ""            '\n' breaks lines
//   color          colour, white
//   fontSize       int, 32               em size in reference units
//   align          Left | Center | Right (Center)        horizontal place inside the rectangle
//   verticalAlign  Top | Middle | Bottom (Middle)
//   wrap           bool, false           break lines at spaces to fit the rectangle's width
//   bestFit        bool, false           shrink the font (never below minFontSize) until the text fits
//                                        the rectangle's width and height; it never grows past fontSize
//   minFontSize    int, 12               the smallest size bestFit may choose, reference units
//   lineSpacing    float, 1              multiplier of the font's line height
//   font           resource path, "Fonts/DejaVuSans-Bold.ttf"
//   raycastTarget  bool, false           when true, a visible text stops taps meant for what lies behind it
//   outlineColor   colour, transparent   a band around the letters, for contrast with what lies behind
//   outlineWidth   float, 0              its width as a fraction of the em size, up to about 0.12
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/render/Font.h"
#include "engine/scene/Component.h"

namespace engine {
template <>
struct EnumNames<TextAlign> {
  static constexpr std::pair<const char*, TextAlign> values[] = {
      {"Left", TextAlign::Left}, {"Center", TextAlign::Center}, {"Right", TextAlign::Right}};
};
template <>
struct EnumNames<TextVerticalAlign> {
  static constexpr std::pair<const char*, TextVerticalAlign> values[] = {
      {"Top", TextVerticalAlign::Top}, {"Middle", TextVerticalAlign::Middle}, {"Bottom", TextVerticalAlign::Bottom}};
};
}  // namespace engine

namespace engine::ui {

class Text : public Component {
 public:
  static constexpr const char* DEFAULT_FONT = "Fonts/DejaVuSans-Bold.ttf";
  static void Describe(Fields<Text>& f);

  const std::string& text() const { return _text; }
  void SetText(std::string text) { _text = std::move(text); }
  const Color& color() const { return _color; }
  void SetColor(const Color& color) { _color = color; }
  int fontSize() const { return _fontSize; }
  void SetFontSize(int size) { _fontSize = size; }
  TextAlign align() const { return _align; }
  void SetAlign(TextAlign align) { _align = align; }
  TextVerticalAlign verticalAlign() const { return _verticalAlign; }
  void SetVerticalAlign(TextVerticalAlign align) { _verticalAlign = align; }
  bool wrap() const { return _wrap; }
  void SetWrap(bool wrap) { _wrap = wrap; }
  float lineSpacing() const { return _lineSpacing; }
  bool bestFit() const { return _bestFit; }
  void SetBestFit(bool on) { _bestFit = on; }
  int minFontSize() const { return _minFontSize; }
  const std::string& font() const { return _font; }
  bool raycastTarget() const { return _raycastTarget; }
  const TextOutline& outline() const { return _outline; }

  // How the text is laid out in a rectangle of rectPixels with unitPixels pixels per reference unit:
  // em size in pixels (shrunk by bestFit), alignment, wrap width, line spacing.
  TextLayoutOptions LayoutOptions(const Font& font, const Vec2& rectPixels, float unitPixels) const;

 private:
  std::string _text;
  Color _color{1.0f};
  int _fontSize = 32;
  TextAlign _align = TextAlign::Center;
  TextVerticalAlign _verticalAlign = TextVerticalAlign::Middle;
  bool _wrap = false;
  bool _bestFit = false;
  int _minFontSize = 12;
  float _lineSpacing = 1.0f;
  std::string _font = DEFAULT_FONT;
  bool _raycastTarget = false;
  TextOutline _outline;
};

}  // namespace engine::ui
