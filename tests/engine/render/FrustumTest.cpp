#include "engine/render/Frustum.h"

#include <gtest/gtest.h>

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
class FrustumCase : public ::testing::TestWithParam<BoxCase> {};

TEST_P(FrustumCase, BoxVisibility) {
  OrthoCamera c;
  c.size = 5.0f;
  c.nearClip = 1.0f;
  c.farClip = 50.0f;
  const Frustum f = c.ViewFrustum(1.0f);
  const BoxCase& bc = GetParam();
  EXPECT_EQ(f.Intersects(Aabb::FromCenterExtents(bc.center, bc.halfExtents)), bc.visible) << bc.name;
}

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
  EXPECT_TRUE(f.Contains({100.0f, 0.0f, 3.0f}));
  EXPECT_FALSE(f.Contains({100.0f, 0.0f, 4.5f}));
  EXPECT_FALSE(f.Contains({0.0f, 0.0f, 0.0f}));
  EXPECT_FALSE(f.Contains({100.0f, 25.0f, 0.0f}));  // above the camera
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
        EXPECT_TRUE(glm::all(glm::lessThanEqual(world.min, p + 1e-5f)) &&
                    glm::all(glm::greaterThanEqual(world.max, p - 1e-5f)));
      }
    }
  }
  EXPECT_NEAR(world.Extents().x, (2.0f * 0.5f + 0.5f) * 0.70710678f, 1e-5f);
  EXPECT_TRUE(Aabb{}.Transformed(m).IsEmpty());
}

}  // namespace
}  // namespace engine
