#pragma once
// Surface description of a drawn mesh: a shading model, a blend mode and named colour properties.
//
// Properties each shading reads (absent ones take the default in brackets):
//   Lit, Unlit  "_Color" (white), "_EmissionColor" (black; added after lighting)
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

 private:
  Shading _shading = Shading::Lit;
  BlendMode _blend = BlendMode::Opaque;
  bool _doubleSided = false;
  // Few entries per material, so a flat list beats a map.
  std::vector<std::pair<std::string, Color>> _colors;
};

}  // namespace engine
