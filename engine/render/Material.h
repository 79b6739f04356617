#pragma once
// Surface description of a drawn mesh: a shading model, a blend mode and named colour properties.
//
// Properties each shading reads (absent ones take the default in brackets):
//   Lit, Unlit  "_Color" (white), "_EmissionColor" (black; added after lighting). Lit surfaces take the
//               shadows of opaque Lit meshes that cast them (castsShadow), and a tilted Lit surface
//               with slope marks carries light chevrons pointing downhill.
//   Backdrop    "_BottomColor", "_TopColor" (black): a vertical gradient over the whole viewport,
//               drawn behind everything else of its camera whatever the mesh and its transform
//   BlobShadow  "_Color" (black, alpha 0.5): a disc fading out from the centre of the mesh's UVs,
//               meant for a quad or plane lying on the ground
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class Shading { Lit, Unlit, Backdrop, BlobShadow };
enum class BlendMode { Opaque, Alpha, Additive };

class Material {
 public:
  Material() = default;
  explicit Material(Shading shading, BlendMode blend = BlendMode::Opaque) : _shading(shading), _blend(blend) {}

  void SetColor(std::string_view name, const Color& color);
  // The named colour, or fallback when it was never set.
  Color GetColor(std::string_view name, const Color& fallback = Color(1.0f)) const;
  bool HasColor(std::string_view name) const;
  const std::vector<std::pair<std::string, Color>>& colors() const { return _colors; }

  Shading shading() const { return _shading; }
  void SetShading(Shading shading) { _shading = shading; }
  BlendMode blend() const { return _blend; }
  void SetBlend(BlendMode blend) { _blend = blend; }
  // Drawn in the transparent pass (after opaque objects, back to front, no depth writes).
  bool IsTransparent() const { return _blend != BlendMode::Opaque || _shading == Shading::BlobShadow; }
  // Both faces drawn (thin pieces seen from either side).
  bool doubleSided() const { return _doubleSided; }
  void SetDoubleSided(bool doubleSided) { _doubleSided = doubleSided; }
  // Opaque Lit meshes darken what lies behind them along the light; the ball and the pick-ups, which
  // carry their own soft blob shadows, turn this off.
  bool castsShadow() const { return _castsShadow && _shading == Shading::Lit && _blend == BlendMode::Opaque; }
  void SetCastsShadow(bool casts) { _castsShadow = casts; }
  // Chevrons on the parts of the surface that tilt, so a ramp reads as a slope and shows which way is down.
  bool slopeMarks() const { return _slopeMarks; }
  void SetSlopeMarks(bool marks) { _slopeMarks = marks; }

 private:
  Shading _shading = Shading::Lit;
  BlendMode _blend = BlendMode::Opaque;
  bool _doubleSided = false;
  bool _castsShadow = true;
  bool _slopeMarks = false;
  // Few entries per material, so a flat list beats a map.
  std::vector<std::pair<std::string, Color>> _colors;
};

}  // namespace engine
