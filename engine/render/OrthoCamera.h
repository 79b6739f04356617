#pragma once
// Orthographic camera: projection, view, conversions between viewport and world, and its frustum.
// Needs no GL context.
//
// Conventions (those of the scene's transforms): the camera looks along its local +Z, local +Y is up on
// screen and local +X is right on screen. Viewport coordinates run from (0, 0) at the bottom left to
// (1, 1) at the top right of the camera's viewport rectangle; their z is the distance in front of the
// camera along its forward axis.
#include "engine/core/Math.h"
#include "engine/render/Frustum.h"

namespace engine {

enum class CameraClear {
  Color,      // clear colour and depth
  DepthOnly,  // keep what earlier cameras drew, clear depth
  Nothing,
};

struct ViewportRect {
  float x = 0.0f, y = 0.0f, width = 1.0f, height = 1.0f;  // fractions of the drawable, origin bottom left
};

struct OrthoCamera {
  Vec3 position{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float size = 5.0f;  // half the vertical extent of the view on a screen of referenceAspect, in world units
  // Width over height of the screen the size is authored for; 0 when size is always half the height.
  // A view narrower than the reference grows taller, so that the reference width (size x 2 x
  // referenceAspect) stays visible; a wider one keeps the height and shows more on the sides.
  float referenceAspect = 0.0f;
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  ViewportRect viewport;
  CameraClear clear = CameraClear::Color;
  Color clearColor{0.0f, 0.0f, 0.0f, 1.0f};

  // Width over height of the camera's viewport on a drawable of the given size.
  float AspectFor(int drawableWidth, int drawableHeight) const;

  // Half the visible width and height in world units, for a viewport of the given aspect.
  Vec2 HalfExtents(float aspect) const;
  Mat4 View() const;
  Mat4 Projection(float aspect) const;
  Mat4 ViewProjection(float aspect) const { return Projection(aspect) * View(); }
  Frustum ViewFrustum(float aspect) const { return Frustum::FromViewProjection(ViewProjection(aspect)); }

  Vec3 Forward() const { return rotation * Vec3(0.0f, 0.0f, 1.0f); }
  Vec3 Up() const { return rotation * Vec3(0.0f, 1.0f, 0.0f); }
  Vec3 Right() const { return rotation * Vec3(1.0f, 0.0f, 0.0f); }

  // viewportPoint: x, y in viewport coordinates, z the distance in front of the camera.
  Vec3 ViewportToWorld(const Vec3& viewportPoint, float aspect) const;
  // Inverse of ViewportToWorld.
  Vec3 WorldToViewport(const Vec3& world, float aspect) const;
  // Distance of a world point in front of the camera (negative behind it); used for depth sorting.
  float DepthOf(const Vec3& world) const { return glm::dot(world - position, Forward()); }
};

}  // namespace engine
