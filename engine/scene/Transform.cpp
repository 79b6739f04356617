#include "engine/scene/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/SceneObject.h"

namespace engine {

Mat4 Transform::localToWorld() const {
  Mat4 local = glm::translate(Mat4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
               glm::scale(Mat4(1.0f), _localScale);
  return _parent ? _parent->localToWorld() * local : local;
}

Mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

Vec3 Transform::position() const {
  return _parent ? Vec3(_parent->localToWorld() * Vec4(_localPosition, 1.0f)) : _localPosition;
}

Quat Transform::rotation() const {
  return _parent ? _parent->rotation() * _localRotation : _localRotation;
}

Vec3 Transform::lossyScale() const {
  return _parent ? _parent->lossyScale() * _localScale : _localScale;
}

void Transform::SetPosition(const Vec3& world) {
  _localPosition = _parent ? Vec3(_parent->worldToLocal() * Vec4(world, 1.0f)) : world;
  Touch();
}

void Transform::SetRotation(const Quat& world) {
  _localRotation = _parent ? glm::normalize(glm::inverse(_parent->rotation()) * world) : world;
  Touch();
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
  return Vec3(localToWorld() * Vec4(local, 1.0f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  return Vec3(worldToLocal() * Vec4(world, 1.0f));
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == _parent) return;
  if (parent && (parent == this || parent->IsChildOf(*this))) return;  // would make a cycle
  const Vec3 worldPos = position();
  const Quat worldRot = rotation();
  const Vec3 worldScale = lossyScale();
  if (_parent) {
    auto& siblings = _parent->_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  _parent = parent;
  if (_parent) _parent->_children.push_back(this);
  if (keepWorld) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    const Vec3 parentScale = _parent ? _parent->lossyScale() : Vec3(1.0f);
    _localScale = worldScale / parentScale;
  }
  _owner.HierarchyChanged();
  Touch();
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->_parent) t = t->_parent;
  return t;
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    for (const Transform* child : current->_children) {
      if (child->_owner.name() == name) { next = child; break; }
    }
    if (!next) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Transform*>(current);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = _parent; t; t = t->_parent)
    if (t == &ancestor) return true;
  return false;
}

unsigned long long Transform::changeStamp() const {
  return _parent ? _stamp + _parent->changeStamp() : _stamp;
}

}  // namespace engine
