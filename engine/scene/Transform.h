#pragma once
// Position, rotation and scale of a scene object relative to its parent, and the hierarchy itself.
// World poses are cached: a change of the local pose (or of the parent) marks this transform and its
// whole subtree dirty, and a world query recomputes only what is dirty, from the nearest clean ancestor
// down, with the same arithmetic as a fold from the root.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/TransformWatcher.h"

namespace engine {

class SceneObject;

class Transform {
 public:
  explicit Transform(SceneObject& owner) : _owner(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& object() const { return _owner; }

  const Vec3& localPosition() const { return _localPosition; }
  const Quat& localRotation() const { return _localRotation; }
  const Vec3& localScale() const { return _localScale; }
  void SetLocalPosition(const Vec3& p) { _localPosition = p; Touch(); }
  void SetLocalRotation(const Quat& r) { _localRotation = r; Touch(); }
  void SetLocalScale(const Vec3& s) { _localScale = s; Touch(); }

  // World-space queries and setters (through the parent chain).
  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  void SetPosition(const Vec3& world);
  void SetRotation(const Quat& world);
  Mat4 localToWorld() const;
  Mat4 worldToLocal() const;
  // Grows each time the world matrix is worked out anew: equal values mean the same localToWorld().
  // Inline: the visibility pass reads it for every drawn part every frame, and it is almost always clean.
  unsigned long long worldMatrixVersion() const {
    if (!(_cached & kMatrix)) localToWorld();
    return _worldVersion;
  }
  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }

  Transform* parent() const { return _parent; }
  const std::vector<Transform*>& children() const { return _children; }
  // Room for this many children, so that adding up to them later allocates nothing.
  void ReserveChildren(std::size_t count) { _children.reserve(count); }
  // Re-parents this transform; with keepWorld the world pose stays as it was. Null makes it a root.
  void SetParent(Transform* parent, bool keepWorld = true);
  Transform* root();
  // Child by name, or a path "A/B" below this transform; null when absent.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& ancestor) const;

  // Counts changes of the local pose of this transform or any ancestor, so systems that mirror world
  // poses (physics) can tell cheaply whether anything moved.
  unsigned long long changeStamp() const;

  // Watchers hear when the world matrix may have changed since it was last read (TransformWatcher). A
  // watcher must be removed before it or the transform goes.
  void AddWatcher(TransformWatcher& watcher);
  void RemoveWatcher(TransformWatcher& watcher);
  // Tells the watchers that what they mirror changed although the pose did not (the object's layer).
  void TellWatchers() const;

 private:
  // What of the world pose is cached and clean. A clean part of a child implies the same part of its
  // parent is clean too, so a dirty transform's subtree is all dirty.
  enum Cached : std::uint8_t { kMatrix = 1, kInverse = 2, kRotation = 4, kScale = 8 };
  void Touch();
  // Marks this transform and every descendant dirty (stopping below those already dirty).
  void Invalidate();
  // Makes `part` clean here: calls `compute` on each dirty transform from the nearest clean ancestor down.
  template <class Compute>
  void Refresh(std::uint8_t part, Compute compute) const;

  SceneObject& _owner;
  Vec3 _localPosition{0.0f};
  Quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 _localScale{1.0f};
  Transform* _parent = nullptr;
  std::vector<Transform*> _children;
  TransformWatcher* _watchers = nullptr;
  unsigned long long _stamp = 0;
  mutable std::uint8_t _cached = 0;
  mutable Mat4 _world{1.0f};
  mutable unsigned long long _worldVersion = 0;
  mutable Mat4 _worldInverse{1.0f};
  mutable Quat _worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
  mutable Vec3 _worldScale{1.0f};
};

}  // namespace engine
