/*
 * Checks a web address and hands it to a launcher process, or to window.open when built for a
 * page. Open collects launchers that have exited, refuses an address that fails IsOpenableUrl,
 * then starts the launcher and keeps its process id in _children until a later Open or the
 * destructor finds it finished. An address joins _opened just on the paths that return true, so
 * refused addresses and failed starts leave no record there.
 */
#include "engine/services/UrlOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/core/Log.h"

extern char** environ;

namespace engine {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

UrlOpener::UrlOpener(std::string launcher) : _launcher(std::move(launcher)) {}

// A launcher that is still running is left to run on; the destructor does not wait for it.
UrlOpener::~UrlOpener() { ReapFinished(); }

bool UrlOpener::IsOpenableUrl(std::string_view url) {
  constexpr std::size_t kMaxLength = 2048;
  if (url.size() > kMaxLength) return false;
  for (char c : url) {
    // Plain char may be signed, which would make bytes from 0x80 up negative; as unsigned they
    // fail the upper bound.
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7f) return false;
  }
  std::string_view rest;
  if (StartsWithNoCase(url, "https://")) {
    rest = url.substr(8);
  } else if (StartsWithNoCase(url, "http://")) {
    rest = url.substr(7);
  } else {
    return false;
  }
  // The host is what lies between any "user@" and any ":port" of the authority.
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host = authority.substr(0, authority.find(':'));
  return !host.empty();
}

bool UrlOpener::Open(std::string_view url) {
  ReapFinished();
  const std::string address(url);
  if (!IsOpenableUrl(url)) {
    LogWarning("Refused to open \"" + address + "\": not an http or https address");
    return false;
  }
  if (_launcher.empty()) {
    LogInfo("Would open " + address);
    _opened.push_back(address);
    return true;
  }
#if defined(__EMSCRIPTEN__)
  // In a page the browser is the opener: a new tab, which gets no handle on the game's page.
  EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, address.c_str());
  _opened.push_back(address);
  LogInfo("Opening " + address);
  return true;
#else
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The launcher must not read the game's terminal.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // argv takes pointers to non-const char, so the strings are copied into locals that can be
  // pointed into.
  std::string program = _launcher;
  std::string argument = address;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns the error number itself instead of setting errno, hence strerror(result)
  // below.
  const int result = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (result != 0) {
    LogWarning("Cannot open " + address + ": starting " + _launcher + " failed: " + std::strerror(result));
    return false;
  }
  _children.push_back(pid);
  _opened.push_back(address);
  LogInfo("Opening " + address);
  return true;
#endif
}

void UrlOpener::ReapFinished() {
  // Collect launchers that have exited so they do not linger as zombies; never waits.
  for (std::size_t i = 0; i < _children.size();) {
    int status = 0;
    const pid_t done = ::waitpid(_children[i], &status, WNOHANG);
    // Zero means still running. The process id of a collected launcher, or -1 when there is no
    // such child to wait for, drops the entry.
    if (done == 0) {
      ++i;
      continue;
    }
    // The last entry fills the gap, so `i` stays put to check it next; the order of _children does
    // not matter.
    _children[i] = _children.back();
    _children.pop_back();
  }
}

}  // namespace engine
