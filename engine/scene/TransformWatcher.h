#pragma once
// Something that mirrors a transform's world matrix and wants to hear when it may have changed, instead of
// checking every transform each frame. Attached with Transform::AddWatcher; the transform keeps watchers in
// an intrusive list, so watching allocates nothing.
namespace engine {

class Transform;

class TransformWatcher {
 public:
  // The world matrix of the watched transform may differ from the one last read (its local pose or an
  // ancestor's changed), or its object's layer changed. Called once per change after a read of the world
  // matrix, from inside the setter that made it: only note it here; do not touch the hierarchy.
  virtual void WorldChanged() = 0;

 protected:
  TransformWatcher() = default;
  ~TransformWatcher() = default;
  TransformWatcher(const TransformWatcher&) = delete;
  TransformWatcher& operator=(const TransformWatcher&) = delete;

 private:
  friend class Transform;
  TransformWatcher* _nextWatcher = nullptr;
};

}  // namespace engine
