#pragma once
// Signed-distance shapes for the pictures made in code: negative inside, positive outside, over [-1, 1]^2 (y up).
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace engine::ui::detail {

using Shape = std::function<float(Vec2)>;

Shape CircleShape();
Shape RingShape();
// The icons by name (Pause, Play, ...), white on transparency.
std::vector<std::pair<std::string, Shape>> IconShapes();

// Primitives, exposed for the tests.
float BoxDistance(Vec2 p, Vec2 center, Vec2 half, float radius);
float PolygonDistance(Vec2 p, const std::vector<Vec2>& vertices);

}  // namespace engine::ui::detail
