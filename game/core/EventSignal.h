#pragma once
// One multicast event of the bus: an ordered list of (subscriber, handler) pairs.
#include <array>
#include <cstring>
#include <vector>

namespace game {

template <class Signature>
class EventSignal;

template <class... Args>
class EventSignal<void(Args...)> {
 public:
  // Starts with room for a few subscribers, so that one subscribing in play (the HUD waiting for the tutorial's
  // end) finds room instead of growing the list.
  explicit EventSignal(const char* name) : _name(name) { _subscriptions.reserve(kRoom); }
  EventSignal(const EventSignal&) = delete;
  EventSignal& operator=(const EventSignal&) = delete;

  // Appends the pair; subscribing the same pair twice makes the handler run twice per raise.
  template <class T>
  void Add(T* subscriber, void (T::*handler)(Args...)) {
    _subscriptions.push_back(Make(subscriber, handler));
  }
  // Removes the last entry equal to the pair; nothing happens when there is none.
  template <class T>
  void Remove(T* subscriber, void (T::*handler)(Args...)) {
    const Subscription s = Make(subscriber, handler);
    for (auto it = _subscriptions.rbegin(); it != _subscriptions.rend(); ++it) {
      if (it->Same(s)) {
        _subscriptions.erase(std::next(it).base());
        return;
      }
    }
  }
  // Removes every entry of this subscriber (whatever handler).
  void RemoveAll(const void* subscriber) {
    std::erase_if(_subscriptions, [subscriber](const Subscription& s) { return s.subscriber == subscriber; });
  }
  std::size_t count() const { return _subscriptions.size(); }
  const char* name() const { return _name; }

 private:
  friend class EventManager;
  using Key = std::array<unsigned char, 2 * sizeof(void*)>;
  struct Subscription {
    void* subscriber;
    Key handler;
    void (*invoke)(void* subscriber, const Key& handler, Args... args);
    bool Same(const Subscription& o) const {
      return subscriber == o.subscriber && invoke == o.invoke && handler == o.handler;
    }
  };

  template <class T>
  static Subscription Make(T* subscriber, void (T::*handler)(Args...)) {
    using Method = void (T::*)(Args...);
    static_assert(sizeof(Method) <= sizeof(Key), "member function pointer does not fit the key");
    Subscription s{subscriber, {}, [](void* self, const Key& key, Args... args) {
                     Method m;
                     std::memcpy(&m, key.data(), sizeof(Method));
                     (static_cast<T*>(self)->*m)(args...);
                   }};
    std::memcpy(s.handler.data(), &handler, sizeof(Method));
    return s;
  }

  static constexpr std::size_t kRoom = 8;
  const char* _name;
  std::vector<Subscription> _subscriptions;
};

}  // namespace game
