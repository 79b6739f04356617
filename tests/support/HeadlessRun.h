#pragma once
// Runs the built game executable for a test and captures what it printed.
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testing_support {

struct RunResult {
  int exitCode = -1;
  std::string out;  // standard output
  std::string err;  // standard error
  // The JSON report printed last on standard output (with --report -); null if none.
  nlohmann::json Report() const;
  // Lines of standard output that start with `prefix`.
  std::vector<std::string> Lines(const std::string& prefix) const;
  // The game times of the "event <t> <name>[ payload]" lines (--events) of that event, in order.
  std::vector<double> EventTimes(const std::string& name) const;
};

// Runs build/tiltscape with these arguments (no shell involved) and a fresh data directory unless
// the arguments give one. The run's own folder (output files, data directory) is removed afterwards.
RunResult RunGame(const std::vector<std::string>& args);

// A new empty folder under the system's temporary folder, removed when the test program ends.
std::string MakeTempDir();
// A new data directory (for --data-dir) whose stored settings are these, removed like MakeTempDir's.
std::string MakeDataDir(const std::map<std::string, int>& stored);

std::string FixturePath(const std::string& relative);

}  // namespace testing_support
