/*
 * Keeps the parent and child links of scene objects and turns local poses into world poses on
 * demand. Setters write the local pose and call Touch, which raises the change stamp and clears
 * the cached world values down the subtree; a later world query goes through Refresh, which fills
 * them again from the top down. World setters convert through the parent's cached pose and store
 * only local values. Watchers are told during the clearing, and only where the matrix had been
 * read since the last change.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <vector>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/SceneObject.h"

namespace engine {

namespace {
// A stack whose first entries live inline: walks of ordinary hierarchies never allocate, while hierarchies
// built in code thousands deep still work (without recursion).
template <class T, std::size_t kInline = 32>
class ShortStack {
 public:
  void Push(const T& value) {
    // With kInline at 32, the 32nd entry fills _inline[31] and the 33rd goes to _deep. Top and Pop
    // test the size after the push, hence their different comparisons.
    if (_size < kInline) _inline[_size] = value;
    else _deep.push_back(value);
    ++_size;
  }
  T& Top() { return _size <= kInline ? _inline[_size - 1] : _deep.back(); }
  void Pop() {
    if (_size > kInline) _deep.pop_back();
    --_size;
  }
  bool Empty() const { return _size == 0; }

 private:
  T _inline[kInline];
  std::vector<T> _deep;
  std::size_t _size = 0;
};
}  // namespace

void Transform::Touch() {
  ++_stamp;
  Invalidate();
}

void Transform::Invalidate() {
  if (_cached == 0) return;
  // A watcher hears of a change once after each read of the world matrix: while the matrix stays dirty,
  // nobody has read the value it would differ from.
  if (_cached & kMatrix) TellWatchers();
  // Cleared only after the watchers were told, so a matrix read inside WorldChanged still returns
  // the old value.
  _cached = 0;
  struct Visit {
    const Transform* transform;
    std::size_t next;
  };
  ShortStack<Visit> pending;
  pending.Push({this, 0});
  while (!pending.Empty()) {
    Visit& visit = pending.Top();
    if (visit.next == visit.transform->_children.size()) {
      pending.Pop();
      continue;
    }
    // The index advances before the child is pushed, so the walk resumes at the next sibling. The
    // push may move the stack's storage, so `visit` must not be used after it.
    Transform* child = visit.transform->_children[visit.next++];
    if (child->_cached == 0) continue;
    if (child->_cached & kMatrix) child->TellWatchers();
    child->_cached = 0;
    pending.Push({child, 0});
  }
}

void Transform::AddWatcher(TransformWatcher& watcher) {
  // The link lives in the watcher itself, so a watcher can be in one transform's list at a time,
  // and only once.
  watcher._nextWatcher = _watchers;
  _watchers = &watcher;
}

void Transform::RemoveWatcher(TransformWatcher& watcher) {
  for (TransformWatcher** link = &_watchers; *link; link = &(*link)->_nextWatcher) {
    if (*link == &watcher) {
      *link = watcher._nextWatcher;
      watcher._nextWatcher = nullptr;
      return;
    }
  }
}

void Transform::TellWatchers() const {
  // A watcher must not remove itself inside WorldChanged: its link is read afterwards, and
  // RemoveWatcher nulls it.
  for (TransformWatcher* w = _watchers; w; w = w->_nextWatcher) w->WorldChanged();
}

template <class Compute>
void Transform::Refresh(std::uint8_t part, Compute compute) const {
  if (_cached & part) return;
  ShortStack<const Transform*> dirty;
  // Pushed from here upwards, so ancestors pop first and `compute` can read the parent's cached
  // field directly.
  for (const Transform* t = this; t && !(t->_cached & part); t = t->_parent) dirty.Push(t);
  while (!dirty.Empty()) {
    const Transform& t = *dirty.Top();
    dirty.Pop();
    compute(t);
    t._cached |= part;
  }
}

Mat4 Transform::localToWorld() const {
  Refresh(kMatrix, [](const Transform& t) {
    const Mat4 local = glm::translate(Mat4(1.0f), t._localPosition) * glm::mat4_cast(t._localRotation) *
                       glm::scale(Mat4(1.0f), t._localScale);
    t._world = t._parent ? t._parent->_world * local : local;
    ++t._worldVersion;
  });
  return _world;
}

Mat4 Transform::worldToLocal() const {
  if (!(_cached & kInverse)) {
    _worldInverse = glm::inverse(localToWorld());
    _cached |= kInverse;
  }
  return _worldInverse;
}

Vec3 Transform::position() const {
  // Needs only the parent's matrix, so this transform's own stays dirty and its watchers are not
  // armed.
  return _parent ? Vec3(_parent->localToWorld() * Vec4(_localPosition, 1.0f)) : _localPosition;
}

Quat Transform::rotation() const {
  Refresh(kRotation, [](const Transform& t) {
    t._worldRotation = t._parent ? t._parent->_worldRotation * t._localRotation : t._localRotation;
  });
  return _worldRotation;
}

Vec3 Transform::lossyScale() const {
  Refresh(kScale, [](const Transform& t) {
    // Multiplied axis by axis, ignoring any rotation between the levels.
    t._worldScale = t._parent ? t._parent->_worldScale * t._localScale : t._localScale;
  });
  return _worldScale;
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
  // The world pose must be read while the old parent is still linked.
  const Vec3 worldPos = keepWorld ? position() : Vec3(0.0f);
  const Quat worldRot = keepWorld ? rotation() : Quat();
  const Vec3 worldScale = keepWorld ? lossyScale() : Vec3(1.0f);
  if (_parent) {
    auto& siblings = _parent->_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  _parent = parent;
  if (_parent) _parent->_children.push_back(this);
  Invalidate();  // before anything below reads a world pose
  if (keepWorld) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    const Vec3 parentScale = _parent ? _parent->lossyScale() : Vec3(1.0f);
    // For example, world scale 6 under a parent scaled 2 gives 3. Written without Touch, which the
    // end of the method calls.
    _localScale = worldScale / parentScale;
  }
  // Runs once the links and local pose are final, because activity hooks may read them.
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
      // The first child of that name is taken for good: if "A/B" fails under it, a second "A" is
      // not tried. An empty path returns this transform.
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
  // Touch raises only its own stamp, so the sum is what shows a moved ancestor: stamps 2 and 5
  // give 7, then 8 once the parent moves.
  for (const Transform* t = this; t; t = t->_parent) sum += t->_stamp;
  return sum;
}

}  // namespace engine
