#pragma once
// Routines: C++20 coroutines owned by a component and resumed by the frame loop.
//
//   Routine Blink() {
//     co_await Seconds(0.5f);          // scaled time
//     while (true) { Toggle(); co_await NextFrame(); }
//   }
//   _blinkCO = StartRoutine(Blink());
//
// Awaitables are trivially destructible and built with constructors: write `co_await Seconds(x)`, and name
// anything non-trivial in a local before awaiting (g++ 12 can destroy temporaries in a co_await twice).
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

#include "engine/routine/RoutineFrames.h"

namespace engine {

class RoutineScheduler;

enum class WaitKind : std::uint8_t { None, NextFrame, Seconds, RealSeconds, EndOfFrame, Routine };

class Routine {
 public:
  struct promise_type {
    RoutineScheduler* scheduler = nullptr;
    WaitKind wait = WaitKind::None;
    double until = 0.0;           // for second waits: the clock value to reach
    std::uint64_t frame = 0;      // frame in which the routine suspended
    bool suspendedAtEndOfFrame = false;
    std::uint64_t awaited = 0;    // for routine waits: the id of the routine awaited

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }

    // Frames come from the routine frame lists: a steady level reuses the frames of ended routines.
    static void* operator new(std::size_t size) { return routine_frames::Allocate(size); }
    static void operator delete(void* frame, std::size_t size) noexcept { routine_frames::Free(frame, size); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
  Routine& operator=(Routine&&) = delete;
  ~Routine() {
    if (_handle) _handle.destroy();
  }
  Handle Release() { return std::exchange(_handle, {}); }

 private:
  explicit Routine(Handle handle) : _handle(handle) {}
  Handle _handle;
};

// Refers to a started routine. Reads as not running once the routine ended or was stopped.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  RoutineHandle(RoutineScheduler* scheduler, std::uint64_t id) : _scheduler(scheduler), _id(id) {}
  bool running() const;
  explicit operator bool() const { return running(); }
  std::uint64_t id() const { return _id; }

 private:
  RoutineScheduler* _scheduler = nullptr;
  std::uint64_t _id = 0;
};

namespace detail {
void Suspend(Routine::Handle h, WaitKind kind, double seconds, std::uint64_t awaited = 0);
}

// Resumes on the next frame, after that frame's Update calls.
struct NextFrame {
  NextFrame() {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { detail::Suspend(h, WaitKind::NextFrame, 0.0); }
  void await_resume() const noexcept {}
};

// Resumes on the first later frame at which this many seconds of scaled time have passed.
struct Seconds {
  explicit Seconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { detail::Suspend(h, WaitKind::Seconds, seconds); }
  void await_resume() const noexcept {}
  float seconds;
};

// Like Seconds, on unscaled (real) time: goes on while the time scale is 0.
struct RealSeconds {
  explicit RealSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { detail::Suspend(h, WaitKind::RealSeconds, seconds); }
  void await_resume() const noexcept {}
  float seconds;
};

// Resumes at the end of the current frame, after every routine and before visibility and destruction.
struct EndOfFrame {
  EndOfFrame() {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { detail::Suspend(h, WaitKind::EndOfFrame, 0.0); }
  void await_resume() const noexcept {}
};

// Resumes once the routine behind the handle has ended (at once if it is not running).
struct WaitFor {
  explicit WaitFor(RoutineHandle h) : routine(h) {}
  bool await_ready() const noexcept { return !routine.running(); }
  void await_suspend(Routine::Handle h) const noexcept {
    detail::Suspend(h, WaitKind::Routine, 0.0, routine.id());
  }
  void await_resume() const noexcept {}
  RoutineHandle routine;
};

}  // namespace engine
