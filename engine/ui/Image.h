#pragma once
// An image element: its object's rectangle filled with a colour, or with a picture tinted by it.
//
// Content fields:
//   color          colour, white
//   picture        name of a picture made in code (Pictures.h), "" for a plain colour
//   cornerRadius   float, 0        rounded corners, in reference units
//   tileSize       float, 0        0 stretches the picture over the rectangle; above 0 it repeats every this many
//                                  reference units (grain, patterns)
//   raycastTarget  bool, true      a visible image stops taps meant for what lies behind it
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine::ui {

class Image : public Component {
 public:
  static void Describe(Fields<Image>& f);

  const Color& color() const { return _color; }
  void SetColor(const Color& color) { _color = color; }
  const std::string& picture() const { return _picture; }
  // Asserts that the picture exists (content is checked when it loads).
  void SetPicture(std::string picture);
  float cornerRadius() const { return _cornerRadius; }
  void SetCornerRadius(float radius) { _cornerRadius = radius; }
  float tileSize() const { return _tileSize; }
  void SetTileSize(float size) { _tileSize = size; }
  bool raycastTarget() const { return _raycastTarget; }
  void SetRaycastTarget(bool target) { _raycastTarget = target; }
  // Shifts a tiled picture, in tiles (animated grain moves it).
  const Vec2& pictureOffset() const { return _pictureOffset; }
  void SetPictureOffset(const Vec2& offset) { _pictureOffset = offset; }

 private:
  Color _color{1.0f};
  std::string _picture;
  float _cornerRadius = 0.0f;
  float _tileSize = 0.0f;
  bool _raycastTarget = true;
  Vec2 _pictureOffset{0.0f};
};

}  // namespace engine::ui
