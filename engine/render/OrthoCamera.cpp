#include "engine/render/OrthoCamera.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

float OrthoCamera::AspectFor(int drawableWidth, int drawableHeight) const {
  const float w = static_cast<float>(drawableWidth) * viewport.width;
  const float h = static_cast<float>(drawableHeight) * viewport.height;
  return h > 0.0f ? w / h : 1.0f;
}

Mat4 OrthoCamera::View() const {
  // The camera looks along local +Z; GL eye space looks along -Z, so the inverse pose is followed by a
  // flip of z. The flip mirrors handedness, which the renderer accounts for in its face culling.
  const Mat4 pose = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation);
  return glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(pose);
}

Mat4 OrthoCamera::Projection(float aspect) const {
  const float halfWidth = size * aspect;
  return glm::ortho(-halfWidth, halfWidth, -size, size, nearClip, farClip);
}

Vec3 OrthoCamera::ViewportToWorld(const Vec3& p, float aspect) const {
  const float x = (p.x * 2.0f - 1.0f) * size * aspect;
  const float y = (p.y * 2.0f - 1.0f) * size;
  return position + Right() * x + Up() * y + Forward() * p.z;
}

Vec3 OrthoCamera::WorldToViewport(const Vec3& world, float aspect) const {
  const Vec3 d = world - position;
  const float x = glm::dot(d, Right()) / (size * aspect);
  const float y = glm::dot(d, Up()) / size;
  return {(x + 1.0f) * 0.5f, (y + 1.0f) * 0.5f, glm::dot(d, Forward())};
}

}  // namespace engine
