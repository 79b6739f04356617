#pragma once
// Crash-safe whole-file writes of one file (WriteFileAtomically) on a thread of its own, so that the
// frame that changes a store does not wait for the device. Writes reach the file in the order they were
// handed over; contents still waiting when newer ones arrive are dropped, since the newer contents hold
// every change they held. In a browser page, which has no threads, each write is made at once.
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace engine {

class BackgroundFileWriter {
 public:
  explicit BackgroundFileWriter(std::filesystem::path path) : _path(std::move(path)) {}
  // Finishes every write handed over, then stops the thread.
  ~BackgroundFileWriter();
  BackgroundFileWriter(const BackgroundFileWriter&) = delete;
  BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

  // Hands over the new contents of the file and returns at once. The thread starts with the first write.
  void Write(std::string bytes);
  // Waits until every write handed over so far is done. True when the last one reached the file;
  // otherwise false with `error` set to why.
  bool Wait(std::string* error);
  // The outcome of the newest write done since the last call (of this or Wait), without waiting; none
  // when no write finished since.
  std::optional<bool> TakeOutcome(std::string* error);

 private:
  void Run();
  // Records a write's outcome; its error is in _lastError.
  void Finish(bool ok);

  const std::filesystem::path _path;
  std::mutex _mutex;
  std::condition_variable _wake;  // contents waiting, or stopping
  std::condition_variable _done;  // a write finished
  std::optional<std::string> _waiting;
  bool _writing = false;
  bool _stopping = false;
  bool _finished = false;  // a write finished since the outcome was last taken
  bool _lastOk = true;
  std::string _lastError;
  std::thread _thread;
};

}  // namespace engine
