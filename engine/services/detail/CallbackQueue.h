#pragma once
// Results of service calls wait here until the engine's next Pump(), so no callback ever runs inside
// the call that caused it.
#include <functional>
#include <utility>
#include <vector>

namespace engine::detail {

class CallbackQueue {
 public:
  void Post(std::function<void()> callback) {
    if (callback) _pending.push_back(std::move(callback));
  }
  // Runs what was queued before this call, oldest first. Anything the callbacks queue waits for the
  // next Deliver, so a chain of calls advances one frame at a time.
  void Deliver() {
    std::vector<std::function<void()>> ready;
    ready.swap(_pending);
    for (auto& callback : ready) callback();
  }
  bool Empty() const { return _pending.empty(); }

 private:
  std::vector<std::function<void()>> _pending;
};

}  // namespace engine::detail
