#pragma once
// Extra game-controller mappings in the format of SDL's game-controller database (gamecontrollerdb.txt): one
// controller a line, "GUID,name,element:binding,...,platform:Linux,", with blank lines and lines starting with #
// left out. As SDL does with such files, only the lines of this platform are used.
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// Checks the whole file, then adds its mappings to SDL's: the count of mappings added (or replaced) for this
// platform. A file that cannot be read or has a malformed line adds nothing: nullopt, with *error naming the
// file, the line and what is wrong with it.
std::optional<int> AddControllerMappings(const std::filesystem::path& file, std::string* error);

}  // namespace engine
