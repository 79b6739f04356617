#include "engine/render/OrthoCamera.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

namespace engine {
namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// A camera above the level looking down at it, tilted like the game's follow camera.
OrthoCamera TiltedCamera() {
  OrthoCamera c;
  c.position = {3.0f, 12.0f, -7.0f};
  c.rotation = glm::angleAxis(glm::radians(60.0f), Vec3(1, 0, 0)) * glm::angleAxis(glm::radians(20.0f), Vec3(0, 1, 0));
  c.size = 8.0f;
  c.nearClip = 0.3f;
  c.farClip = 100.0f;
  return c;
}

TEST(OrthoCamera, ViewportCornersSpanSizeAndAspect) {
  OrthoCamera c;  // at the origin looking along +Z
  c.size = 5.0f;
  const float aspect = 450.0f / 800.0f;
  ExpectNear(c.ViewportToWorld({0.5f, 0.5f, 10.0f}, aspect), {0.0f, 0.0f, 10.0f});
  ExpectNear(c.ViewportToWorld({1.0f, 1.0f, 10.0f}, aspect), {5.0f * aspect, 5.0f, 10.0f});
  ExpectNear(c.ViewportToWorld({0.0f, 0.0f, 2.0f}, aspect), {-5.0f * aspect, -5.0f, 2.0f});
}

// A size meant for the 720 x 1280 portrait screen: a taller screen keeps the reference width and sees
// further up and down; a wider one keeps the reference height.
struct ScreenShape {
  int width, height;
  float visibleWidth, visibleHeight;  // world units at size 10
};

TEST(OrthoCamera, ReferenceAspectKeepsTheReferenceViewOnEveryScreenShape) {
  constexpr float kRefWidth = 10.0f * 2.0f * 720.0f / 1280.0f;  // 11.25
  const ScreenShape shapes[] = {
      {720, 1280, kRefWidth, 20.0f},
      {1080, 2340, kRefWidth, kRefWidth * 2340.0f / 1080.0f},
      {750, 1334, kRefWidth, kRefWidth * 1334.0f / 750.0f},  // a hair taller than the reference
      {1280, 720, 20.0f * 1280.0f / 720.0f, 20.0f},
  };
  OrthoCamera c = TiltedCamera();
  c.size = 10.0f;
  c.referenceAspect = 720.0f / 1280.0f;
  for (const ScreenShape& s : shapes) {
    SCOPED_TRACE(testing::Message() << s.width << "x" << s.height);
    const float aspect = c.AspectFor(s.width, s.height);
    const Vec2 half = c.HalfExtents(aspect);
    EXPECT_NEAR(half.x * 2.0f, s.visibleWidth, 1e-3f);
    EXPECT_NEAR(half.y * 2.0f, s.visibleHeight, 1e-3f);
    EXPECT_GE(half.x * 2.0f, kRefWidth - 1e-3f);
    EXPECT_GE(half.y * 2.0f, 20.0f - 1e-3f);

    // Conversions, the matrices and the frustum all use that same view.
    const Vec3 corner = c.ViewportToWorld({1.0f, 1.0f, 30.0f}, aspect);
    EXPECT_NEAR(glm::dot(corner - c.position, c.Right()), half.x, 1e-3f);
    EXPECT_NEAR(glm::dot(corner - c.position, c.Up()), half.y, 1e-3f);
    const Vec4 clip = c.ViewProjection(aspect) * Vec4(corner, 1.0f);
    EXPECT_NEAR(clip.x / clip.w, 1.0f, 1e-4f);
    EXPECT_NEAR(clip.y / clip.w, 1.0f, 1e-4f);
    const Frustum f = c.ViewFrustum(aspect);
    const Vec3 centre = c.position + c.Forward() * 30.0f;
    const Vec3 justInside = centre + c.Right() * (half.x - 0.05f) + c.Up() * (half.y - 0.05f);
    const Vec3 justOutside = centre + c.Right() * (half.x + 0.05f);
    EXPECT_TRUE(f.Intersects(Aabb::FromCenterExtents(justInside, Vec3(0.01f))));
    EXPECT_FALSE(f.Intersects(Aabb::FromCenterExtents(justOutside, Vec3(0.01f))));
  }
}

TEST(OrthoCamera, WithoutAReferenceAspectTheSizeIsHalfTheHeight) {
  OrthoCamera c;
  c.size = 10.0f;
  const Vec2 tall = c.HalfExtents(1080.0f / 2340.0f);
  EXPECT_FLOAT_EQ(tall.y, 10.0f);
  EXPECT_FLOAT_EQ(tall.x, 10.0f * 1080.0f / 2340.0f);
}

TEST(OrthoCamera, ViewportAndWorldConversionsInvertEachOther) {
  const OrthoCamera c = TiltedCamera();
  const float aspect = 0.5625f;
  const Vec3 points[] = {{0.5f, 0.5f, 10.0f}, {0.0f, 1.0f, 1.0f}, {0.9f, 0.1f, 50.0f}, {1.3f, -0.2f, 5.0f}};
  for (const Vec3& p : points) {
    const Vec3 world = c.ViewportToWorld(p, aspect);
    ExpectNear(c.WorldToViewport(world, aspect), p);
    EXPECT_NEAR(c.DepthOf(world), p.z, 1e-4f);
  }
}

// The conversions must agree with the matrices the GPU uses, or clicks and visibility would drift
// away from what is drawn.
TEST(OrthoCamera, ConversionsAgreeWithViewProjection) {
  const OrthoCamera c = TiltedCamera();
  const float aspect = 0.5625f;
  const Mat4 vp = c.ViewProjection(aspect);
  const Vec3 points[] = {{0.25f, 0.75f, 20.0f}, {0.5f, 0.5f, 0.3f}, {1.0f, 0.0f, 99.0f}};
  for (const Vec3& p : points) {
    const Vec4 clip = vp * Vec4(c.ViewportToWorld(p, aspect), 1.0f);
    const Vec3 ndc = Vec3(clip) / clip.w;
    EXPECT_NEAR(ndc.x, p.x * 2.0f - 1.0f, 1e-4f);
    EXPECT_NEAR(ndc.y, p.y * 2.0f - 1.0f, 1e-4f);
    // Depth maps near..far onto -1..1.
    EXPECT_NEAR(ndc.z, -1.0f + 2.0f * (p.z - c.nearClip) / (c.farClip - c.nearClip), 1e-3f);
  }
}

TEST(OrthoCamera, ScreenAxesFollowTheCameraRotation) {
  OrthoCamera c;
  c.rotation = glm::angleAxis(glm::radians(90.0f), Vec3(1, 0, 0));  // looking straight down
  ExpectNear(c.Forward(), {0.0f, -1.0f, 0.0f});
  ExpectNear(c.Up(), {0.0f, 0.0f, 1.0f});
  ExpectNear(c.Right(), {1.0f, 0.0f, 0.0f});
  // A point to the world's +X appears on the right half of the screen, +Z in the top half.
  EXPECT_GT(c.WorldToViewport({1.0f, -5.0f, 0.0f}, 1.0f).x, 0.5f);
  EXPECT_GT(c.WorldToViewport({0.0f, -5.0f, 1.0f}, 1.0f).y, 0.5f);
}

TEST(OrthoCamera, AspectComesFromTheViewportRectangle) {
  OrthoCamera c;
  EXPECT_FLOAT_EQ(c.AspectFor(450, 800), 450.0f / 800.0f);
  c.viewport = {0.0f, 0.0f, 0.5f, 1.0f};
  EXPECT_FLOAT_EQ(c.AspectFor(800, 800), 0.5f);
  EXPECT_FLOAT_EQ(c.AspectFor(0, 0), 1.0f);
}

}  // namespace
}  // namespace engine
