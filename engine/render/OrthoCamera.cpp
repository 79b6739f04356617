#include "engine/render/OrthoCamera.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

float OrthoCamera::AspectFor(int drawableWidth, int drawableHeight) const {
  const float w = static_cast<float>(drawableWidth) * viewport.width;
  const float h = static_cast<float>(drawableHeight) * viewport.height;
  return h > 0.0f ? w / h : 1.0f;
}

Vec2 OrthoCamera::HalfExtents(float aspect) const {
  const float halfHeight = referenceAspect > aspect && aspect > 0.0f ? size * referenceAspect / aspect : size;
  return {halfHeight * aspect, halfHeight};
}

Mat4 OrthoCamera::View() const {
  // The camera looks along local +Z; GL eye space looks along -Z, so the inverse pose is followed by a
  // flip of z. The flip mirrors handedness, which the renderer accounts for in its face culling.
  const Mat4 pose = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation);
  return glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(pose);
}

Mat4 OrthoCamera::Projection(float aspect) const {
  const Vec2 half = HalfExtents(aspect);
  return glm::ortho(-half.x, half.x, -half.y, half.y, nearClip, farClip);
}

Vec3 OrthoCamera::ViewportToWorld(const Vec3& p, float aspect) const {
  const Vec2 half = HalfExtents(aspect);
  const float x = (p.x * 2.0f - 1.0f) * half.x;
  const float y = (p.y * 2.0f - 1.0f) * half.y;
  return position + Right() * x + Up() * y + Forward() * p.z;
}

Vec3 OrthoCamera::WorldToViewport(const Vec3& world, float aspect) const {
  const Vec3 d = world - position;
  const Vec2 half = HalfExtents(aspect);
  const float x = glm::dot(d, Right()) / half.x;
  const float y = glm::dot(d, Up()) / half.y;
  return {(x + 1.0f) * 0.5f, (y + 1.0f) * 0.5f, glm::dot(d, Forward())};
}

}  // namespace engine
