/*
 * Starts the game as a child process, waits for it to end and hands back its exit code and printed
 * text, which the result's methods then search for the report, prefixed lines and event times.
 * Output goes through files in a scratch folder, read into strings before that folder is removed.
 * The folder helpers give tests places for input files and stored settings that last until the
 * test program ends.
 */
#include "HeadlessRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "engine/storage/Settings.h"
#include "tests/engine/storage/TempDir.h"

extern char** environ;

namespace testing_support {

std::string MakeTempDir() {
  // Each folder goes, with everything in it, when the test program ends.
  static std::vector<std::unique_ptr<engine::testing::TempDir>> made;
  made.push_back(std::make_unique<engine::testing::TempDir>());
  return made.back()->Path().string();
}

std::string MakeDataDir(const std::map<std::string, int>& stored) {
  const std::string dir = MakeTempDir();
  engine::Settings settings(dir);
  for (const auto& [key, value] : stored) settings.Set(key, value);
  return dir;
}

std::string FixturePath(const std::string& relative) { return std::string(TILTSCAPE_TEST_FIXTURES) + "/" + relative; }

namespace {
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
}  // namespace

RunResult RunGame(const std::vector<std::string>& args) {
  const engine::testing::TempDir scratch;
  const std::string dir = scratch.Path().string();
  const std::string exe = std::string(TILTSCAPE_BUILD_DIR) + "/tiltscape";
  std::vector<std::string> all{exe};
  bool hasDataDir = false;
  for (const auto& a : args) hasDataDir |= a == "--data-dir";
  // The default goes in front of the caller's arguments, inside the scratch folder, so runs share
  // no stored data.
  if (!hasDataDir) { all.push_back("--data-dir"); all.push_back(dir + "/data"); }
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers refer into the strings of the list, so it must not change from here until the
  // spawn.
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string outPath = dir + "/out.txt", errPath = dir + "/err.txt";
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  RunResult r;
  if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A run killed by a signal reports 128 plus its number, as shells do: signal 11 gives 139. If
    // the spawn fails, the code stays -1.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  r.out = ReadAll(outPath);
  r.err = ReadAll(errPath);
  return r;
}

nlohmann::json RunResult::Report() const {
  // Prefers a brace at the start of a line, so braces inside earlier output are passed over; the +
  // 1 skips the newline itself.
  const auto start = out.find("\n{") != std::string::npos ? out.find("\n{") + 1 : out.find('{');
  if (start == std::string::npos) return nullptr;
  // With exceptions turned off, malformed text yields a discarded value and does not throw.
  return nlohmann::json::parse(out.substr(start), nullptr, false);
}

std::vector<std::string> RunResult::Lines(const std::string& prefix) const {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
  return lines;
}

std::vector<double> RunResult::EventTimes(const std::string& name) const {
  std::vector<double> times;
  for (const std::string& line : Lines("event ")) {
    // "event " is six characters, so the time starts at index 6. In "event 1.250 Name payload" the
    // next two spaces enclose the name; without a payload the second is not found and the name
    // runs to the line's end.
    const std::size_t afterTime = line.find(' ', 6);
    const std::size_t afterName = line.find(' ', afterTime + 1);
    if (line.substr(afterTime + 1, afterName - afterTime - 1) == name) times.push_back(std::strtod(line.c_str() + 6, nullptr));
  }
  return times;
}

}  // namespace testing_support
