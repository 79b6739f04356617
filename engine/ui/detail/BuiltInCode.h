#pragma once
// Helpers for the interface the engine builds in code (the local services' own views): objects with rect
// transforms, their images and texts, and the persistent root canvases that hold them.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/ui/Text.h"

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace engine::ui {
class Image;
}

namespace engine::ui::detail {

Color Rgb(std::uint32_t hex, float alpha = 1.0f);

// An object with a rect transform below `parent`.
SceneObject& Node(Scene& engine, const char* name, SceneObject& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                  Vec2 position, Vec2 size);
// Centred in its parent.
SceneObject& Centred(Scene& engine, const char* name, SceneObject& parent, Vec2 position, Vec2 size);

// Decoration does not take taps; only the graphics that must stop them say so.
Image& AddImage(SceneObject& o, const Color& color, const char* picture = "", float cornerRadius = 0.0f,
                bool raycastTarget = false);
Text& AddText(SceneObject& o, int fontSize, TextAlign align, const Color& color);

// A persistent root canvas, inactive until its view shows.
SceneObject& Root(Scene& engine, const char* name, int order, bool safeArea);

}  // namespace engine::ui::detail
