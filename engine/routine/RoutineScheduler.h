#pragma once
// Owns every running routine and resumes them at the frame loop's routine and end-of-frame phases.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/Time.h"
#include "engine/routine/Routine.h"

namespace engine {

class Component;

class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Time& time) : _time(time) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Takes the routine and runs it at once up to its first wait.
  RoutineHandle Start(Component* owner, Routine routine);
  // Ends a routine. A routine that stops itself ends when it next suspends.
  void Stop(std::uint64_t id);
  void StopAll(const Component* owner);
  bool IsRunning(std::uint64_t id) const { return std::binary_search(_live.begin(), _live.end(), id); }
  std::size_t runningCount() const { return _live.size(); }
  // Room for this many routines at once, so that starting up to them allocates no list entry.
  void Reserve(std::size_t routines) {
    _entries.reserve(routines);
    _live.reserve(routines);
  }

  // Resumes routines waiting on frames, seconds or other routines.
  void RunFramePhase();
  // Resumes routines waiting for the end of the frame.
  void RunEndOfFramePhase();

  const Time& time() const { return _time; }

 private:
  struct Entry {
    const Component* owner;
    Routine::Handle handle;
    std::uint64_t id;
    bool running;
    bool stopRequested;
  };
  bool Ready(const Routine::promise_type& p, bool endOfFramePhase) const;
  void Resume(std::size_t index);
  void Finish(std::size_t index);
  void Compact();

  const Time& _time;
  std::vector<Entry> _entries;
  // Ids of the running routines, ascending (ids only grow): a routine that restarts itself costs no node.
  std::vector<std::uint64_t> _live;
  std::uint64_t _nextId = 0;
  int _depth = 0;  // nesting of resumes; the entry list is compacted only at depth 0
  bool _inEndOfFramePhase = false;
  friend void detail::Suspend(Routine::Handle, WaitKind, double, std::uint64_t);
};

}  // namespace engine
