#pragma once
// Checked handles to scene objects and components: a handle to something destroyed reads as null,
// so references between objects that can die never dangle.
#include <memory>

namespace engine {

// Owned by each scene object and component; ended when it is deleted.
class Lifetime {
 public:
  std::weak_ptr<void> Watch() const { return _token; }
  void End() { _token.reset(); }

 private:
  std::shared_ptr<char> _token = std::make_shared<char>();
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : _target(target) {
    if (target) _life = target->lifetime().Watch();
  }
  template <class U>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  T* get() const { return _life.expired() ? nullptr : _target; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }
  void Reset() { *this = Ref(); }

 private:
  T* _target = nullptr;
  std::weak_ptr<void> _life;
};

}  // namespace engine
