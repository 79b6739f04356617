/*
 * Builds interface objects in code: each object helper creates an object or adds one component,
 * sets its fields and returns a reference for further changes. A view starts with Root, hangs Node
 * or Centred objects below it and gives them images and texts. The root comes back inactive, so
 * its user must activate it before anything shows.
 */
#include "engine/ui/detail/BuiltInCode.h"

#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui::detail {

// Reads 0xRRGGBB: 0xFF8000 becomes (1, 0.502, 0). Bits above the lowest 24 are ignored, so opacity
// comes only from `alpha`.
Color Rgb(std::uint32_t hex, float alpha) {
  return Color(static_cast<float>((hex >> 16) & 0xFF) / 255.0f, static_cast<float>((hex >> 8) & 0xFF) / 255.0f,
               static_cast<float>(hex & 0xFF) / 255.0f, alpha);
}

SceneObject& Node(Scene& engine, const char* name, SceneObject& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                  Vec2 position, Vec2 size) {
  SceneObject& o = engine.CreateObject(name);
  o.transform().SetParent(&parent.transform(), false);
  o.transform().SetLocalPosition(Vec3(position, 0.0f));
  auto& rt = o.AddComponent<RectTransform>();
  rt.SetAnchors(anchorMin, anchorMax);
  rt.SetPivot(pivot);
  rt.SetSize(size);
  return o;
}

SceneObject& Centred(Scene& engine, const char* name, SceneObject& parent, Vec2 position, Vec2 size) {
  return Node(engine, name, parent, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), position, size);
}

Image& AddImage(SceneObject& o, const Color& color, const char* picture, float cornerRadius, bool raycastTarget) {
  auto& image = o.AddComponent<Image>();
  image.SetColor(color);
  // The first character is read, so `picture` must not be null; an empty string leaves the new
  // image's picture untouched.
  if (*picture) image.SetPicture(picture);
  image.SetCornerRadius(cornerRadius);
  image.SetRaycastTarget(raycastTarget);
  return image;
}

Text& AddText(SceneObject& o, int fontSize, TextAlign align, const Color& color) {
  auto& text = o.AddComponent<Text>();
  text.SetFontSize(fontSize);
  text.SetAlign(align);
  text.SetColor(color);
  return text;
}

SceneObject& Root(Scene& engine, const char* name, int order, bool safeArea) {
  SceneObject& root = engine.CreateObject(name);
  root.SetPersistent();
  auto& canvas = root.AddComponent<Canvas>();
  canvas.SetOrder(order);
  canvas.SetSafeArea(safeArea);
  root.SetActive(false);
  return root;
}

}  // namespace engine::ui::detail
