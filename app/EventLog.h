#pragma once
// Watches the game's event bus: counts each event for the report and, with --events, prints it.
#include <map>
#include <string>

namespace engine {
class Engine;
}

namespace app {

class EventLog {
 public:
  EventLog(const engine::Engine& engine, bool print);
  ~EventLog();
  const std::map<std::string, int>& counts() const { return _counts; }

 private:
  const engine::Engine& _engine;
  bool _print;
  std::map<std::string, int> _counts;
};

}  // namespace app
