/*
 * Chooses the data folder from the option and the environment, then makes sure it exists.
 * ResolveDataDirectory takes the variables as arguments and touches no disk; OpenDataDirectory
 * reads them, creates the folder and logs failures.
 */
#include "engine/storage/DataDirectory.h"

#include <cstdlib>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

std::filesystem::path ResolveDataDirectory(const std::string& overrideDir, const char* xdgDataHome,
                                           const char* home) {
  if (!overrideDir.empty()) return std::filesystem::path(overrideDir);
  // Relative values of XDG_DATA_HOME are invalid and must be ignored.
  if (xdgDataHome && xdgDataHome[0] == '/') return std::filesystem::path(xdgDataHome) / "tiltscape";
  // An empty HOME counts as unset, since it would give a path relative to the working directory.
  if (home && home[0] != '\0') return std::filesystem::path(home) / ".local" / "share" / "tiltscape";
  return {};
}

std::filesystem::path OpenDataDirectory(const std::string& overrideDir) {
  std::filesystem::path dir =
      ResolveDataDirectory(overrideDir, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  if (dir.empty()) {
    LogError("No data directory: neither --data-dir, XDG_DATA_HOME nor HOME is set");
    return {};
  }
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // A failed create_directories leaves its reason in ec; if ec is clear in the message, the path
  // exists but is no folder.
  if (ec || !std::filesystem::is_directory(dir, ec)) {
    LogError("Cannot create the data directory " + dir.string() + ": " +
             (ec ? ec.message() : std::string("a file of that name is in the way")));
    return {};
  }
  return dir;
}

}  // namespace engine
