/*
 * Tests the view frustum that decides what is drawn, with boxes and points against views built by
 * OrthoCamera. Intersects gives the plain answer; Classify adds a margin and tells settled boxes
 * (Meets, Misses) from those Near an edge, whose answer may soon change. Drift measures how far a
 * view has moved, Clearance how much room a box has, and BoxDrift how far that room may change
 * when the box moves. Together they let an answer be kept while things move a little, and the
 * random tests check that promise against Intersects.
 */
#include "engine/render/Frustum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/OrthoCamera.h"

namespace engine {
namespace {

struct BoxCase {
  const char* name;
  Vec3 center;
  Vec3 halfExtents;
  bool visible;
};

// Camera at the origin looking along +Z, size 5, aspect 1: the view spans x, y in [-5, 5], z in [1, 50].
Frustum TestView() {
  OrthoCamera c;
  c.size = 5.0f;
  c.nearClip = 1.0f;
  c.farClip = 50.0f;
  return c.ViewFrustum(1.0f);
}

class FrustumCase : public ::testing::TestWithParam<BoxCase> {};

TEST_P(FrustumCase, BoxVisibility) {
  const Frustum f = TestView();
  const BoxCase& bc = GetParam();
  EXPECT_EQ(f.Intersects(Aabb::FromCenterExtents(bc.center, bc.halfExtents)), bc.visible) << bc.name;
}

// Each box is pushed against one edge of the view. With half extent 1, a centre at x = 5.5 starts
// at 4.5 and still overlaps the edge at 5, while 6.1 starts at 5.1 and misses. The tall box
// reaches from -8 up to -4.5, past the bottom at -5. The last one has all its corners outside, so
// testing corners alone would lose it.
INSTANTIATE_TEST_SUITE_P(
    OrthoCamera, FrustumCase,
    ::testing::Values(BoxCase{"centre", {0, 0, 10}, {1, 1, 1}, true},
                      BoxCase{"straddles right edge", {5.5f, 0, 10}, {1, 1, 1}, true},
                      BoxCase{"just past right edge", {6.1f, 0, 10}, {1, 1, 1}, false},
                      BoxCase{"past left edge", {-6.1f, 0, 10}, {1, 1, 1}, false},
                      BoxCase{"above top", {0, 6.5f, 10}, {1, 1, 1}, false},
                      BoxCase{"below bottom, tall enough to reach in", {0, -8, 10}, {1, 3.5f, 1}, true},
                      BoxCase{"behind the camera", {0, 0, -3}, {1, 1, 1}, false},
                      BoxCase{"closer than near", {0, 0, 0.5f}, {0.2f, 0.2f, 0.2f}, false},
                      BoxCase{"beyond far", {0, 0, 52}, {1, 1, 1}, false},
                      BoxCase{"encloses the whole view", {0, 0, 20}, {100, 100, 100}, true}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so "past left edge" becomes
      // past_left_edge. The cast is needed because isalnum is undefined for negative char values.
      std::string n = info.param.name;
      for (char& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return n;
    });

TEST(Frustum, FollowsTheCameraPose) {
  OrthoCamera c;
  c.position = {100.0f, 20.0f, 0.0f};
  c.rotation = glm::angleAxis(glm::radians(90.0f), Vec3(1, 0, 0));  // looking down
  c.size = 4.0f;
  const Frustum f = c.ViewFrustum(1.0f);
  // Looking down, the camera's up is world +Z, so size 4 spans z from -4 to 4: 3 is inside and 4.5
  // is not.
  EXPECT_TRUE(f.Contains({100.0f, 0.0f, 3.0f}));
  EXPECT_FALSE(f.Contains({100.0f, 0.0f, 4.5f}));
  EXPECT_FALSE(f.Contains({0.0f, 0.0f, 0.0f}));
  EXPECT_FALSE(f.Contains({100.0f, 25.0f, 0.0f}));  // above the camera
}

// Same view as above: x, y in [-5, 5], z in [1, 50]; margin 1.
TEST(Frustum, ClassifiesBoxesByTheirRoomToTheEdges) {
  // With half extent 1 and margin 1, a centre at x = 4.5 overlaps the right edge by 1.5 and Meets;
  // 5.5 overlaps by 0.5 and 6.5 misses by 0.5, both Near; 7.5 misses by 1.5 and Misses. The box
  // beyond kSettleReach is far outside the view yet still Near: no lasting answer is given where
  // rounding grows too large.
  const Frustum f = TestView();
  const struct {
    const char* name;
    Vec3 center;
    Frustum::Side side;
  } cases[] = {
      {"well inside", {0, 0, 10}, Frustum::Side::Meets},
      {"reaching over the right edge", {4.5f, 0, 10}, Frustum::Side::Meets},
      {"reaching just past the right edge", {5.5f, 0, 10}, Frustum::Side::Near},
      {"just short of the right edge", {6.5f, 0, 10}, Frustum::Side::Near},
      {"well past the right edge", {7.5f, 0, 10}, Frustum::Side::Misses},
      {"in front across, but reaching just past the near plane", {0, 0, 0.5f}, Frustum::Side::Near},
      {"beyond the reach that keeps rounding small", {0, 0, 2.0f * Frustum::kSettleReach}, Frustum::Side::Near},
  };
  for (const auto& tc : cases)
    EXPECT_EQ(f.Classify(Aabb::FromCenterExtents(tc.center, Vec3(1.0f)), 1.0f), tc.side) << tc.name;
  EXPECT_EQ(f.Classify(Aabb{}, 1.0f), Frustum::Side::Misses) << "an empty box";
}

TEST(Frustum, DriftCountsSlidesZoomsAndTurns) {
  OrthoCamera c;
  c.rotation = glm::angleAxis(glm::radians(35.0f), Vec3(1, 0, 0));
  const Frustum f = c.ViewFrustum(0.5625f);
  EXPECT_LT(f.Drift(f), 0.01f) << "only the allowance for rounding";
  OrthoCamera slid = c;
  slid.position += Vec3(0.3f, -0.2f, 0.1f);
  // Drift takes the largest move along a plane normal, not the length of the slide: 0.3 across,
  // against about 0.11 along up and 0.20 along the view.
  EXPECT_NEAR(f.Drift(slid.ViewFrustum(0.5625f)), 0.3f, 0.02f);
  OrthoCamera zoomed = c;
  zoomed.size *= 1.05f;
  EXPECT_NEAR(f.Drift(zoomed.ViewFrustum(0.5625f)), 0.25f, 0.02f) << "the top and bottom moved 5 % of 5";
  OrthoCamera turned = c;
  turned.rotation = glm::angleAxis(glm::radians(35.1f), Vec3(1, 0, 0));
  EXPECT_GT(f.Drift(turned.ViewFrustum(0.5625f)), 10.0f) << "a turned normal sweeps far at the edge of the reach";
}

// The promise Classify makes: while the view stays within margin / 2 of the frustum a box was classified
// against, a box that Meets or Misses gets the same answer from Intersects as at the start. Slides, zooms and
// turns by tiny steps, over boxes placed at random up to the edges and at the far ends of the levels.
TEST(Frustum, ASettledAnswerHoldsWhileTheViewDriftsWithinHalfTheMargin) {
  constexpr float kMargin = 2.0f;
  // A fixed seed, so a failing view and step come back when the same build is run again.
  std::srand(7);
  const auto uniform = [](float lo, float hi) { return lo + (hi - lo) * static_cast<float>(std::rand()) / RAND_MAX; };
  int settled = 0, checked = 0;
  for (int view = 0; view < 200; ++view) {
    OrthoCamera c;
    c.position = {uniform(-200, 200), uniform(0, 40), uniform(-200, 200)};
    c.rotation = glm::angleAxis(glm::radians(uniform(20, 70)), Vec3(1, 0, 0));
    c.size = uniform(3, 12);
    const float aspect = uniform(0.4f, 1.8f);
    const Frustum reference = c.ViewFrustum(aspect);
    std::vector<std::pair<Aabb, bool>> boxes;
    for (int b = 0; b < 200; ++b) {
      const Vec3 centre = c.position + c.Right() * uniform(-20, 20) + c.Up() * uniform(-20, 20) + c.Forward() * uniform(-5, 60);
      const Aabb box = Aabb::FromCenterExtents(centre, Vec3(uniform(0.01f, 3), uniform(0.01f, 3), uniform(0.01f, 3)));
      const Frustum::Side side = reference.Classify(box, kMargin);
      // Near carries no promise, so only settled boxes are followed.
      if (side == Frustum::Side::Near) continue;
      EXPECT_EQ(reference.Intersects(box), side == Frustum::Side::Meets);
      boxes.emplace_back(box, side == Frustum::Side::Meets);
    }
    settled += static_cast<int>(boxes.size());
    OrthoCamera moving = c;
    for (int step = 0; step < 400; ++step) {
      moving.position += Vec3(uniform(-0.02f, 0.02f), uniform(-0.02f, 0.02f), uniform(-0.02f, 0.02f));
      moving.size *= uniform(0.999f, 1.001f);
      // Turns are kept tiny because they cost the most drift: the 0.1 degrees above, about 0.0017
      // radians, already count for more than 10.
      moving.rotation = glm::angleAxis(uniform(-1e-6f, 1e-6f), Vec3(0, 1, 0)) * moving.rotation;
      const Frustum now = moving.ViewFrustum(aspect);
      // The promise ends here: past half the margin the kept answers may be wrong. Written as a
      // negated <= so that a NaN also stops the loop.
      if (!(reference.Drift(now) <= kMargin * 0.5f)) break;
      for (const auto& [box, meets] : boxes) {
        ++checked;
        ASSERT_EQ(now.Intersects(box), meets) << "view " << view << " step " << step;
      }
    }
  }
  // The two counts keep the test from passing idly, with nearly all boxes Near or each view
  // leaving the margin at once.
  EXPECT_GT(settled, 10000) << "most boxes are clear of the edges";
  EXPECT_GT(checked, 1000000) << "and the views drifted for a while before leaving the margin";
}

// A part's own margin: where Classify turns from Meets to Near and from Near to Misses, so that Classify's
// promise holds for it; and how far a moved box's clearance may have gone.
TEST(Frustum, ClearanceIsTheMarginAtWhichClassifyTurns) {
  OrthoCamera c;
  c.position = {1, 8, -6};
  c.rotation = glm::angleAxis(glm::radians(40.0f), Vec3(1, 0, 0));
  const Frustum f = c.ViewFrustum(0.5625f);
  std::srand(3);
  const auto uniform = [](float lo, float hi) { return lo + (hi - lo) * static_cast<float>(std::rand()) / RAND_MAX; };
  for (int i = 0; i < 2000; ++i) {
    const Vec3 centre = c.position + c.Right() * uniform(-12, 12) + c.Up() * uniform(-15, 15) + c.Forward() * uniform(-5, 60);
    const Aabb box = Aabb::FromCenterExtents(centre, Vec3(uniform(0.01f, 2), uniform(0.01f, 2), uniform(0.01f, 2)));
    const double clearance = f.Clearance(box);
    // The sign of the clearance is the plain answer, with 0 counting as touching; its size is the
    // room left before that answer turns.
    ASSERT_EQ(f.Intersects(box), clearance >= 0.0) << i;
    // The float margins just below and just above the clearance's size.
    float below = static_cast<float>(std::abs(clearance));
    while (below > 0.0f && static_cast<double>(below) >= std::abs(clearance)) below = std::nextafter(below, 0.0f);
    // Casting the double to float may round either way, so both margins are stepped one float at a
    // time until they lie strictly on their side. The pair brackets the turning point as closely
    // as floats allow.
    float above = below;
    while (static_cast<double>(above) <= std::abs(clearance)) above = std::nextafter(above, 1e9f);
    // A margin smaller than the room gives a settled answer, a larger one gives Near.
    EXPECT_EQ(f.Classify(box, below), clearance >= 0.0 ? Frustum::Side::Meets : Frustum::Side::Misses) << i;
    EXPECT_EQ(f.Classify(box, above), Frustum::Side::Near) << i;

    const Aabb moved = Aabb::FromCenterExtents(centre + Vec3(uniform(-0.3f, 0.3f), uniform(-0.3f, 0.3f), 0),
                                               box.Extents() * uniform(0.8f, 1.2f));
    // BoxDrift is an upper bound, not the exact change; 1e-4 allows for rounding.
    EXPECT_LE(std::abs(f.Clearance(moved) - clearance), Frustum::BoxDrift(box, moved) + 1e-4) << i;
  }
  const double inf = std::numeric_limits<double>::infinity();
  const Aabb unit = Aabb::FromCenterExtents(Vec3(1, 2, 3), Vec3(0.5f));
  // The box moves 0.2 along x alone, but the bound holds for a plane of any direction: the
  // components of a unit normal add up to at most the square root of 3.
  EXPECT_NEAR(Frustum::BoxDrift(unit, Aabb::FromCenterExtents(Vec3(1.2f, 2, 3), Vec3(0.5f))), 0.2 * std::sqrt(3.0), 1e-6);
  // Infinity means that no kept clearance can outlast the change, so the box has to be looked at
  // afresh.
  EXPECT_EQ(Frustum::BoxDrift(unit, Aabb{}), inf) << "an empty box";
  EXPECT_EQ(Frustum::BoxDrift(Aabb::FromCenterExtents(Vec3(2 * Frustum::kSettleReach, 0, 0), Vec3(1)), unit), inf)
      << "beyond the reach rounding is counted for";
}

TEST(Aabb, TransformedBoxHoldsTheRotatedCorners) {
  const Aabb unit = Aabb::FromCenterExtents(Vec3(0.0f), Vec3(0.5f));
  const Mat4 m = glm::translate(Mat4(1.0f), Vec3(2, 0, 0)) *
                 glm::rotate(Mat4(1.0f), glm::radians(45.0f), Vec3(0, 0, 1)) * glm::scale(Mat4(1.0f), Vec3(2, 1, 1));
  const Aabb world = unit.Transformed(m);
  for (float x : {-0.5f, 0.5f}) {
    for (float y : {-0.5f, 0.5f}) {
      for (float z : {-0.5f, 0.5f}) {
        const Vec3 p(m * Vec4(x, y, z, 1.0f));
        // The world box must hold all eight turned corners; 1e-5 allows for rounding.
        EXPECT_TRUE(glm::all(glm::lessThanEqual(world.min, p + 1e-5f)) &&
                    glm::all(glm::greaterThanEqual(world.max, p - 1e-5f)));
      }
    }
  }
  // Scaling makes the half extents 1 and 0.5; turned by 45 degrees both add to x, giving 1.5 *
  // 0.7071 = 1.0607. This also shows that the box is tight, not merely large enough.
  EXPECT_NEAR(world.Extents().x, (2.0f * 0.5f + 0.5f) * 0.70710678f, 1e-5f);
  // An empty box must stay empty and not turn into a real one through its limits.
  EXPECT_TRUE(Aabb{}.Transformed(m).IsEmpty());
}

}  // namespace
}  // namespace engine
