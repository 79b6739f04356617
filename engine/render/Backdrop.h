#pragma once
// The gradient behind a camera's view: a quad whose material takes "_BottomColor" and "_TopColor" and
// covers the whole viewport of every camera that draws its layer, behind everything else.
//
// Content fields: bottomColor, topColor (colours, default black).
#include "engine/render/MeshRenderer.h"

namespace engine {

class Backdrop : public MeshRenderer {
 public:
  static constexpr const char* BOTTOM_COLOR = "_BottomColor";
  static constexpr const char* TOP_COLOR = "_TopColor";

  Backdrop();
  static void Describe(Fields<Backdrop>& f);

  Color bottomColor() const { return _material.GetColor(BOTTOM_COLOR, Color(0, 0, 0, 1)); }
  Color topColor() const { return _material.GetColor(TOP_COLOR, Color(0, 0, 0, 1)); }
};

}  // namespace engine
