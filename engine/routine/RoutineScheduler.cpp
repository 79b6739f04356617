/*
 * Starts, resumes and ends coroutines held in one entry list, under ids that only grow. Suspend
 * records in a routine's promise what it waits for; the two phase passes test that record through
 * Ready and hand due routines to Resume, which calls Finish when the body is done or a stop was
 * requested. Finish leaves an emptied entry behind for Compact to drop later, so indexes held by
 * passes and nested resumes stay valid.
 */
#include "engine/routine/RoutineScheduler.h"

#include <cassert>

namespace engine {

namespace {
// Second waits compare against an accumulated clock; the tolerance absorbs its rounding so that a
// 0.25 s wait at 60 frames a second ends on frame 15, not 16.
constexpr double kClockTolerance = 1e-6;
}  // namespace

bool RoutineHandle::running() const { return _scheduler && _id != 0 && _scheduler->IsRunning(_id); }

void detail::Suspend(Routine::Handle h, WaitKind kind, double seconds, std::uint64_t awaited) {
  auto& p = h.promise();
  assert(p.scheduler && "a routine must be started with StartRoutine before it can wait");
  const Time& t = p.scheduler->time();
  p.wait = kind;
  p.frame = t.frameCount;
  p.suspendedAtEndOfFrame = p.scheduler->_inEndOfFramePhase;
  p.awaited = awaited;
  if (kind == WaitKind::Seconds) p.until = t.time + seconds;
  if (kind == WaitKind::RealSeconds) p.until = t.unscaledTime + seconds;
}

RoutineScheduler::~RoutineScheduler() {
  for (auto& e : _entries)
    if (e.handle) e.handle.destroy();
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  h.promise().scheduler = this;
  const std::uint64_t id = ++_nextId;
  _entries.push_back(Entry{owner, h, id, false, false});
  // Listed as live before the first resume, so the routine already counts as running inside its
  // own body.
  _live.push_back(id);
  Resume(_entries.size() - 1);
  return RoutineHandle(this, id);
}

void RoutineScheduler::Stop(std::uint64_t id) {
  if (!IsRunning(id)) return;
  for (std::size_t i = 0; i < _entries.size(); ++i) {
    if (_entries[i].id != id || !_entries[i].handle) continue;
    // A coroutine must not be destroyed while it is executing, so a running one is only marked,
    // and Resume finishes it once it suspends.
    if (_entries[i].running) _entries[i].stopRequested = true;
    else Finish(i);
    return;
  }
}

void RoutineScheduler::StopAll(const Component* owner) {
  for (std::size_t i = 0; i < _entries.size(); ++i) {
    if (_entries[i].owner != owner || !_entries[i].handle) continue;
    if (_entries[i].running) _entries[i].stopRequested = true;
    else Finish(i);
  }
}

bool RoutineScheduler::Ready(const Routine::promise_type& p, bool endOfFramePhase) const {
  if (endOfFramePhase) {
    // In frame 7, a wait begun before the end-of-frame pass resumes in that pass; one begun during
    // the pass waits for frame 8, even if its new entry still lies ahead of the loop.
    return p.wait == WaitKind::EndOfFrame &&
           (p.frame < _time.frameCount || !p.suspendedAtEndOfFrame);
  }
  if (p.frame >= _time.frameCount) return false;  // never resume in the frame that suspended
  switch (p.wait) {
    case WaitKind::NextFrame: return true;
    case WaitKind::Seconds: return _time.time + kClockTolerance >= p.until;
    case WaitKind::RealSeconds: return _time.unscaledTime + kClockTolerance >= p.until;
    case WaitKind::Routine: return !IsRunning(p.awaited);
    default: return false;
  }
}

void RoutineScheduler::Resume(std::size_t index) {
  ++_depth;
  Routine::Handle h = _entries[index].handle;
  _entries[index].running = true;
  h.promise().wait = WaitKind::None;
  h.resume();
  // The entry list may have grown while the routine ran; the index still names the same entry.
  _entries[index].running = false;
  if (h.done() || _entries[index].stopRequested) Finish(index);
  --_depth;
}

void RoutineScheduler::Finish(std::size_t index) {
  Entry& e = _entries[index];
  Routine::Handle h = e.handle;
  // The entry is emptied and its id removed before the destroy, because destructors of the
  // routine's locals may call back into the scheduler and grow the list, leaving e dangling.
  e.handle = {};
  if (const auto live = std::lower_bound(_live.begin(), _live.end(), e.id); live != _live.end() && *live == e.id)
    _live.erase(live);
  h.destroy();
}

void RoutineScheduler::RunFramePhase() {
  _inEndOfFramePhase = false;
  for (std::size_t i = 0; i < _entries.size(); ++i) {
    if (_entries[i].handle && !_entries[i].running && Ready(_entries[i].handle.promise(), false)) Resume(i);
  }
  Compact();
}

void RoutineScheduler::RunEndOfFramePhase() {
  _inEndOfFramePhase = true;
  for (std::size_t i = 0; i < _entries.size(); ++i) {
    if (_entries[i].handle && !_entries[i].running && Ready(_entries[i].handle.promise(), true)) Resume(i);
  }
  _inEndOfFramePhase = false;
  Compact();
}

void RoutineScheduler::Compact() {
  // A pass started from inside a routine must not move entries: the outer Resume still uses its
  // index.
  if (_depth != 0) return;
  std::size_t out = 0;
  for (std::size_t i = 0; i < _entries.size(); ++i)
    if (_entries[i].handle) _entries[out++] = _entries[i];
  _entries.resize(out);
}

}  // namespace engine
