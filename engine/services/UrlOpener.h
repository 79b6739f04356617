#pragma once
// Opens a web address in the system's browser (or store app) by starting the desktop's opener
// program directly, with the address as its one argument: no shell ever sees the address.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class UrlOpener {
 public:
  // `launcher` is looked up on PATH and started as `launcher URL`. An empty launcher opens nothing
  // and only records the address (headless runs, tests).
  explicit UrlOpener(std::string launcher = "xdg-open");
  UrlOpener(const UrlOpener&) = delete;
  UrlOpener& operator=(const UrlOpener&) = delete;
  ~UrlOpener();

  // An absolute http or https address with a host, made only of printable ASCII (no spaces or
  // control characters), at most 2048 bytes.
  static bool IsOpenableUrl(std::string_view url);

  // Starts the launcher without waiting for it. False when the address is refused or the launcher
  // could not be started (the reason is logged as a warning).
  bool Open(std::string_view url);

  // Addresses handed over successfully, oldest first.
  const std::vector<std::string>& Opened() const { return _opened; }

 private:
  void ReapFinished();

  std::string _launcher;
  std::vector<std::string> _opened;
  std::vector<int> _children;  // started launchers not yet reaped
};

}  // namespace engine
