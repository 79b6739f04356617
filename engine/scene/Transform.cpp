#include "engine/scene/Transform.h"

#include <algorithm>
#include <vector>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/SceneObject.h"

namespace engine {

namespace {
// Calls `step` on each transform from the root down to `last`: world poses fold in that order, as a walk
// down the hierarchy does, but without recursion (hierarchies built in code may be thousands deep).
template <class Step>
void FromRootDown(const Transform& last, Step step) {
  constexpr std::size_t kInline = 32;
  const Transform* shallow[kInline];
  std::vector<const Transform*> deep;
  std::size_t count = 0;
  for (const Transform* t = &last; t; t = t->parent(), ++count) {
    if (count < kInline) {
      shallow[count] = t;
    } else {
      if (deep.empty()) deep.assign(shallow, shallow + kInline);
      deep.push_back(t);
    }
  }
  const Transform* const* chain = count <= kInline ? shallow : deep.data();
  for (std::size_t i = count; i-- > 0;) step(*chain[i], i + 1 == count);
}
}  // namespace

Mat4 Transform::localToWorld() const {
  Mat4 world(1.0f);
  FromRootDown(*this, [&world](const Transform& t, bool isRoot) {
    const Mat4 local = glm::translate(Mat4(1.0f), t._localPosition) * glm::mat4_cast(t._localRotation) *
                       glm::scale(Mat4(1.0f), t._localScale);
    world = isRoot ? local : world * local;
  });
  return world;
}

Mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

Vec3 Transform::position() const {
  return _parent ? Vec3(_parent->localToWorld() * Vec4(_localPosition, 1.0f)) : _localPosition;
}

Quat Transform::rotation() const {
  Quat world;
  FromRootDown(*this, [&world](const Transform& t, bool isRoot) {
    world = isRoot ? t._localRotation : world * t._localRotation;
  });
  return world;
}

Vec3 Transform::lossyScale() const {
  Vec3 world;
  FromRootDown(*this, [&world](const Transform& t, bool isRoot) {
    world = isRoot ? t._localScale : world * t._localScale;
  });
  return world;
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
  const Vec3 worldPos = keepWorld ? position() : Vec3(0.0f);
  const Quat worldRot = keepWorld ? rotation() : Quat();
  const Vec3 worldScale = keepWorld ? lossyScale() : Vec3(1.0f);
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
  unsigned long long sum = 0;
  for (const Transform* t = this; t; t = t->_parent) sum += t->_stamp;
  return sum;
}

}  // namespace engine
