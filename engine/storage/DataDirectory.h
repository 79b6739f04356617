#pragma once
// The folder where stored settings and service data live.
#include <filesystem>
#include <string>

namespace engine {

// Where the data directory is: `overrideDir` (the --data-dir option) when not empty, otherwise
// $XDG_DATA_HOME/tiltscape when that variable holds an absolute path, otherwise
// $HOME/.local/share/tiltscape. Empty when none of these is known. Pass null for unset variables.
std::filesystem::path ResolveDataDirectory(const std::string& overrideDir, const char* xdgDataHome,
                                           const char* home);

// Resolves the directory from the environment and creates it (with its parents) when missing.
// Returns an empty path, after logging an error that names the folder, when there is none or it
// cannot be created.
std::filesystem::path OpenDataDirectory(const std::string& overrideDir);

}  // namespace engine
