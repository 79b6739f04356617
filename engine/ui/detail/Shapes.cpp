/*
 * Describes figures as functions of a point that are negative inside, zero on the edge and
 * positive outside. The icons combine simple figures by arithmetic: std::min joins two, and
 * std::max with a negated value cuts one out of another. A combined value keeps the right sign but
 * is not everywhere the exact distance. Coordinates run from about -1 to 1 around the origin, with
 * y upwards.
 */
#include "engine/ui/detail/Shapes.h"

#include <algorithm>
#include <cmath>

namespace engine::ui::detail {
namespace {

constexpr float kPi = 3.14159265358979f;

float Circle(Vec2 p, Vec2 c, float r) { return glm::length(p - c) - r; }

float Capsule(Vec2 p, Vec2 a, Vec2 b, float r) {
  const Vec2 pa = p - a, ba = b - a;
  // The nearest point of the segment, as a fraction from a to b, which must differ. For a = (0,
  // 0), b = (2, 0) and p = (3, 0), 6 / 4 = 1.5 is clamped to 1, so the distance is 1 - r.
  const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
  return glm::length(pa - ba * h) - r;
}

// A band of half-width `half` along the circle of radius `radius`, from angle `from` counter-clockwise to `to`
// (radians, to > from), with round ends.
float Arc(Vec2 p, Vec2 c, float radius, float half, float from, float to) {
  const Vec2 q = p - c;
  // atan2 answers from -180 to 180 degrees and the loop only raises it, so `from` must not be
  // below -pi. On an arc from 100 to 400 degrees, a point at -170 becomes 190 and is on the band;
  // one at 60 becomes 420 and is in the gap.
  float angle = std::atan2(q.y, q.x);
  while (angle < from) angle += 2.0f * kPi;
  if (angle <= to) return std::fabs(glm::length(q) - radius) - half;
  const Vec2 a = c + radius * Vec2(std::cos(from), std::sin(from));
  const Vec2 b = c + radius * Vec2(std::cos(to), std::sin(to));
  // In the gap the nearest part is one of the two ends, and a circle around each makes them round.
  return std::min(glm::length(p - a), glm::length(p - b)) - half;
}

std::vector<Vec2> StarVertices(int points, float outer, float inner) {
  std::vector<Vec2> v;
  for (int i = 0; i < points * 2; ++i) {
    // Starts at the top tip and alternates outer and inner corners: five points give ten vertices,
    // 36 degrees apart.
    const float a = kPi * 0.5f + static_cast<float>(i) * kPi / static_cast<float>(points);
    const float r = i % 2 == 0 ? outer : inner;
    v.emplace_back(r * std::cos(a), r * std::sin(a));
  }
  return v;
}

}  // namespace

float BoxDistance(Vec2 p, Vec2 center, Vec2 half, float radius) {
  // The box shrinks by `radius` here and grows back by it below, so rounding keeps the outer size.
  // With half.x = 0.4, radius 0.05 and a point 0.5 to the right of the centre, q.x is 0.15 and the
  // distance 0.1. The radius must not exceed the smaller half size.
  const Vec2 q = glm::abs(p - center) - half + Vec2(radius);
  return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float PolygonDistance(Vec2 p, const std::vector<Vec2>& v) {
  // Distances stay squared until the single root at the end. The polygon needs at least one
  // vertex, and neighbouring ones must differ.
  float d = glm::dot(p - v[0], p - v[0]);
  float sign = 1.0f;
  for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    const Vec2 e = v[j] - v[i], w = p - v[i];
    const Vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
    d = std::min(d, glm::dot(b, b));
    const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
    // Flips the sign for each edge that a ray from p to the right crosses; an odd number means
    // inside, whichever way the vertices run. The half-open height test keeps a vertex shared by
    // two edges from being counted twice.
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
  }
  return sign * std::sqrt(d);
}

Shape CircleShape() {
  return [](Vec2 p) { return Circle(p, Vec2(0.0f), 0.96f); };
}

Shape RingShape() {
  // Covers radii 0.8 to 0.96, so its outer edge matches that of CircleShape.
  return [](Vec2 p) { return std::fabs(glm::length(p) - 0.88f) - 0.08f; };
}

std::vector<std::pair<std::string, Shape>> IconShapes() {
  std::vector<std::pair<std::string, Shape>> icons;
  icons.emplace_back("Pause", [](Vec2 p) {
    return std::min(BoxDistance(p, {-0.3f, 0.0f}, {0.15f, 0.62f}, 0.06f),
                    BoxDistance(p, {0.3f, 0.0f}, {0.15f, 0.62f}, 0.06f));
  });
  icons.emplace_back("Play", [](Vec2 p) {
    // Static, so the vertices are built once and not again for every point asked about.
    static const std::vector<Vec2> v{{-0.42f, 0.68f}, {-0.42f, -0.68f}, {0.72f, 0.0f}};
    return PolygonDistance(p, v);
  });
  icons.emplace_back("Next", [](Vec2 p) {
    static const std::vector<Vec2> head{{0.02f, 0.52f}, {0.02f, -0.52f}, {0.76f, 0.0f}};
    return std::min(BoxDistance(p, {-0.3f, 0.0f}, {0.38f, 0.13f}, 0.04f), PolygonDistance(p, head));
  });
  {
    // A clockwise arrow: the circle open at the top, its head at the upper left end pointing right.
    const float from = 100.0f * kPi / 180.0f, to = from + 300.0f * kPi / 180.0f, radius = 0.55f;
    const Vec2 out(std::cos(from), std::sin(from));     // radial at the end
    const Vec2 along(std::sin(from), -std::cos(from));  // clockwise tangent at the end
    const Vec2 end = radius * out;
    const std::vector<Vec2> head{end + along * 0.4f, end + out * 0.34f - along * 0.08f,
                                 end - out * 0.34f - along * 0.08f};
    // Captured by value because the shape outlives this block and its local variables.
    icons.emplace_back("Retry", [=](Vec2 p) {
      return std::min(Arc(p, Vec2(0.0f), radius, 0.12f, from, to), PolygonDistance(p, head));
    });
  }
  icons.emplace_back("Home", [](Vec2 p) {
    static const std::vector<Vec2> roof{{-0.82f, 0.04f}, {0.0f, 0.8f}, {0.82f, 0.04f}};
    const float body = std::min(PolygonDistance(p, roof), BoxDistance(p, {0.0f, -0.36f}, {0.52f, 0.44f}, 0.04f));
    // Cuts the door out. It reaches down to -0.82, just past the wall's lower edge at -0.8, so no
    // sliver is left below it.
    return std::max(body, -BoxDistance(p, {0.0f, -0.56f}, {0.14f, 0.26f}, 0.03f));
  });
  icons.emplace_back("Star", [](Vec2 p) {
    static const std::vector<Vec2> v = StarVertices(5, 0.9f, 0.38f);
    // Moves the star down by 0.06: its tips then reach 0.84 above and about -0.79 below, nearly
    // centred.
    return PolygonDistance(p + Vec2(0.0f, 0.06f), v);
  });
  icons.emplace_back("Trophy", [](Vec2 p) {
    static const std::vector<Vec2> cup{{-0.52f, 0.74f}, {0.52f, 0.74f}, {0.42f, 0.12f}, {0.14f, -0.1f},
                                       {-0.14f, -0.1f}, {-0.42f, 0.12f}};
    float d = PolygonDistance(p, cup);
    d = std::min(d, Arc(p, {-0.5f, 0.42f}, 0.22f, 0.07f, 0.5f * kPi, 1.5f * kPi));
    d = std::min(d, Arc(p, {0.5f, 0.42f}, 0.22f, 0.07f, -0.5f * kPi, 0.5f * kPi));
    d = std::min(d, BoxDistance(p, {0.0f, -0.32f}, {0.08f, 0.24f}, 0.0f));
    return std::min(d, BoxDistance(p, {0.0f, -0.66f}, {0.4f, 0.11f}, 0.05f));
  });
  icons.emplace_back("Leaderboard", [](Vec2 p) {
    const float bottom = -0.7f;
    // Each bar's centre is its half height above `bottom`, so all three stand on the same line.
    float d = BoxDistance(p, {-0.52f, bottom + 0.36f}, {0.19f, 0.36f}, 0.04f);
    d = std::min(d, BoxDistance(p, {0.0f, bottom + 0.68f}, {0.19f, 0.68f}, 0.04f));
    return std::min(d, BoxDistance(p, {0.52f, bottom + 0.22f}, {0.19f, 0.22f}, 0.04f));
  });
  icons.emplace_back("Close", [](Vec2 p) {
    return std::min(Capsule(p, {-0.56f, -0.56f}, {0.56f, 0.56f}, 0.12f),
                    Capsule(p, {-0.56f, 0.56f}, {0.56f, -0.56f}, 0.12f));
  });
  icons.emplace_back("Calibrate", [](Vec2 p) {
    float d = std::fabs(glm::length(p) - 0.5f) - 0.08f;
    d = std::min(d, Circle(p, Vec2(0.0f), 0.13f));
    d = std::min(d, Capsule(p, {0.0f, 0.62f}, {0.0f, 0.9f}, 0.07f));
    d = std::min(d, Capsule(p, {0.0f, -0.62f}, {0.0f, -0.9f}, 0.07f));
    d = std::min(d, Capsule(p, {0.62f, 0.0f}, {0.9f, 0.0f}, 0.07f));
    return std::min(d, Capsule(p, {-0.62f, 0.0f}, {-0.9f, 0.0f}, 0.07f));
  });
  icons.emplace_back("Gear", [](Vec2 p) {
    // Eight teeth around a wheel with a hole: the point is turned into the sector of its nearest tooth.
    constexpr float sector = 2.0f * kPi / 8.0f;
    const float r = glm::length(p);
    const float a = std::atan2(p.y, p.x);
    // Sectors are 45 degrees wide: a point at 100 degrees rounds to tooth 2 and becomes 10
    // degrees, so one box on the x axis serves all eight teeth. That box begins at 0.52, inside
    // the wheel's 0.62, and leaves no gap.
    const float local = a - sector * std::round(a / sector);
    const Vec2 q(r * std::cos(local), r * std::sin(local));
    const float wheel = std::min(Circle(p, Vec2(0.0f), 0.62f), BoxDistance(q, {0.72f, 0.0f}, {0.2f, 0.13f}, 0.04f));
    return std::max(wheel, -Circle(p, Vec2(0.0f), 0.25f));
  });
  return icons;
}

}  // namespace engine::ui::detail
