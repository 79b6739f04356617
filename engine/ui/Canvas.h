#pragma once
// The root of a piece of interface. The objects below it that carry rect transforms are laid out in reference
// units (see UiSystem.h), drawn parent before children in hierarchy order, and hit by taps topmost first.
// Root canvases (no canvas above them) are drawn lowest `order` first, ties in creation order. A canvas inside
// another one only switches its part of the interface on and off with its enabled flag.
//
// Content fields:
//   enabled     bool, true     a disabled canvas is neither drawn nor hit
//   order       int, 0         draw order of a root canvas; higher is on top
//   safeArea    bool, true     lay out inside the screen's safe area; false: the whole screen (full-screen overlays)
//   navigation  bool, true     the keyboard and a controller may move the focus onto its buttons
#include "engine/assets/ComponentRegistry.h"
#include "engine/scene/Component.h"

namespace engine::ui {

class Canvas : public Component {
 public:
  static void Describe(Fields<Canvas>& f);

  int order() const { return _order; }
  void SetOrder(int order) { _order = order; }
  bool safeArea() const { return _safeArea; }
  void SetSafeArea(bool safeArea) { _safeArea = safeArea; }
  bool navigation() const { return _navigation; }
  void SetNavigation(bool navigation) { _navigation = navigation; }

 private:
  int _order = 0;
  bool _safeArea = true;
  bool _navigation = true;
};

}  // namespace engine::ui
