#pragma once
// Interface objects built in code for the UI tests.
#include <string>

#include "engine/platform/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace ui_test {

// A phone with a notch, one pixel per reference unit: 720 x 1400 pixels, the safe area 60 pixels in from the top
// and the bottom.
inline engine::Screen NotchedPhone() {
  engine::Screen screen;
  screen.size = {720, 1400};
  screen.safeAreaMin = {0, 60};
  screen.safeAreaMax = {720, 1340};
  return screen;
}

inline engine::SceneObject& Canvas(engine::Engine& e, const std::string& name, int order = 0, bool safeArea = true) {
  engine::SceneObject& o = e.CreateObject(name);
  auto& c = o.AddComponent<engine::ui::Canvas>();
  c.SetOrder(order);
  c.SetSafeArea(safeArea);
  return o;
}

// An object with a rect transform under `parent`, anchored at the parent's centre unless told otherwise.
inline engine::SceneObject& Rect(engine::Engine& e, const std::string& name, engine::SceneObject& parent,
                                 engine::Vec2 position, engine::Vec2 size, engine::Vec2 anchorMin = {0.5f, 0.5f},
                                 engine::Vec2 anchorMax = {0.5f, 0.5f}, engine::Vec2 pivot = {0.5f, 0.5f}) {
  engine::SceneObject& o = e.CreateObject(name);
  o.transform().SetParent(&parent.transform(), false);
  o.transform().SetLocalPosition(engine::Vec3(position, 0.0f));
  auto& rt = o.AddComponent<engine::ui::RectTransform>();
  rt.SetAnchors(anchorMin, anchorMax);
  rt.SetPivot(pivot);
  rt.SetSize(size);
  return o;
}

inline engine::ui::Image& Panel(engine::Engine& e, const std::string& name, engine::SceneObject& parent,
                                engine::Vec2 position, engine::Vec2 size, engine::Color color = engine::Color(1.0f)) {
  auto& image = Rect(e, name, parent, position, size).AddComponent<engine::ui::Image>();
  image.SetColor(color);
  return image;
}

// A button with a white background image; counts its clicks into *clicks when given.
inline engine::ui::Button& PlainButton(engine::Engine& e, const std::string& name, engine::SceneObject& parent,
                                       engine::Vec2 position, engine::Vec2 size = {200.0f, 80.0f},
                                       int* clicks = nullptr) {
  engine::SceneObject& o = Rect(e, name, parent, position, size);
  o.AddComponent<engine::ui::Image>();
  auto& button = o.AddComponent<engine::ui::Button>();
  if (clicks) button.onClick().AddListener([clicks] { ++*clicks; });
  return button;
}

}  // namespace ui_test
