#pragma once
// Text drawn in the 3D scene (pickup labels), centred on its object by default.
//
// Content fields (defaults in brackets):
//   text            [""]
//   color           [white]
//   size            em height in world units, before the object's scale  [1]
//   align           Left | Center | Right  [Center]
//   verticalAlign   Top | Middle | Bottom  [Middle]
//   facing          Plane (in the object's XY plane, read from -Z) | Camera (turned to the camera)  [Camera]
//   maxWidth        wrap width in world units; 0 never wraps  [0]
//   outlineColor    colour of a band around the letters, for contrast with what lies behind  [transparent]
//   outlineWidth    its width as a fraction of the em size, up to about 0.12  [0]
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/render/Font.h"
#include "engine/render/Renderable.h"
#include "engine/render/Renderer.h"

namespace engine {

class SceneText : public Renderable {
 public:
  static void Describe(Fields<SceneText>& f);

  const std::string& text() const { return _text; }
  void SetText(std::string text) { _text = std::move(text); }
  const Color& color() const { return _color; }
  void SetColor(const Color& color) { _color = color; }
  float size() const { return _size; }
  void SetSize(float size) { _size = size; }
  const TextOutline& outline() const { return _outline; }

  // Estimated from the text length (the font is only read when drawing), generous rather than tight.
  bool WorldBounds(Aabb& out) const override;
  void Draw(DrawContext& context) override;

 private:
  std::string _text;
  Color _color{1.0f};
  float _size = 1.0f;
  TextAlign _align = TextAlign::Center;
  TextVerticalAlign _verticalAlign = TextVerticalAlign::Middle;
  TextFacing _facing = TextFacing::Camera;
  float _maxWidth = 0.0f;
  TextOutline _outline;
};

}  // namespace engine
