/*
 * Passes file contents from the caller to one thread through a single slot, _waiting, guarded by
 * _mutex. Write fills the slot and wakes Run, which empties it, writes the file and records the
 * outcome for Wait and TakeOutcome. Both of these clear _finished, so TakeOutcome does not report
 * the same outcome twice.
 */
#include "engine/storage/BackgroundFileWriter.h"

#include "engine/storage/AtomicFile.h"

namespace engine {

BackgroundFileWriter::~BackgroundFileWriter() {
  {
    const std::lock_guard lock(_mutex);
    _stopping = true;
  }
  _wake.notify_one();
  if (_thread.joinable()) _thread.join();
}

void BackgroundFileWriter::Write(std::string bytes) {
#ifdef __EMSCRIPTEN__
  // A page has no threads, and its data folder is in memory until the page stores it: write at once.
  Finish(WriteFileAtomically(_path, bytes, &_lastError));
  return;
#endif
  {
    const std::lock_guard lock(_mutex);
    // Replaces contents that Run has not taken yet; a write already under way keeps its own copy.
    _waiting = std::move(bytes);
    if (!_thread.joinable()) _thread = std::thread(&BackgroundFileWriter::Run, this);
  }
  _wake.notify_one();
}

bool BackgroundFileWriter::Wait(std::string* error) {
  std::unique_lock lock(_mutex);
  // Both tests are needed: during a write the slot is already empty.
  _done.wait(lock, [this] { return !_waiting && !_writing; });
  _finished = false;
  if (!_lastOk && error) *error = _lastError;
  return _lastOk;
}

std::optional<bool> BackgroundFileWriter::TakeOutcome(std::string* error) {
  const std::lock_guard lock(_mutex);
  if (!_finished) return std::nullopt;
  _finished = false;
  if (!_lastOk && error) *error = _lastError;
  return _lastOk;
}

void BackgroundFileWriter::Run() {
  std::unique_lock lock(_mutex);
  for (;;) {
    _wake.wait(lock, [this] { return _waiting || _stopping; });
    // Stopping still writes what is waiting: nothing handed over is lost.
    if (!_waiting) return;
    const std::string bytes = std::move(*_waiting);
    _waiting.reset();
    _writing = true;
    // Without the lock held, Write and TakeOutcome need not wait for the device.
    lock.unlock();
    std::string error;
    const bool ok = WriteFileAtomically(_path, bytes, &error);
    lock.lock();
    _writing = false;
    _lastError = std::move(error);
    Finish(ok);
    _done.notify_all();
  }
}

void BackgroundFileWriter::Finish(bool ok) {
  _finished = true;
  _lastOk = ok;
  if (ok) _lastError.clear();
}

}  // namespace engine
