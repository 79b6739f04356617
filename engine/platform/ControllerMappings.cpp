/*
 * Loads controller mappings from a text file into SDL in two passes. AddControllerMappings first
 * reads the file line by line and has Fault split each mapping at its commas and check it, keeping
 * the lines meant for this platform. SDL is given them only after the last line has passed, so a
 * malformed line leaves its mappings as they were.
 */
#include "engine/platform/ControllerMappings.h"

#include <SDL.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

namespace engine {
namespace {

// The names whose bindings are checked. A key missing from this list is not refused: its field
// goes to SDL unchecked.
constexpr std::string_view kElements[] = {
    "a",          "b",          "x",          "y",           "back",          "guide",        "start",
    "leftstick",  "rightstick", "leftshoulder", "rightshoulder", "dpup",      "dpdown",       "dpleft",
    "dpright",    "misc1",      "paddle1",    "paddle2",     "paddle3",       "paddle4",      "touchpad",
    "leftx",      "lefty",      "rightx",     "righty",      "lefttrigger",   "righttrigger",
};

bool IsElement(std::string_view name) {
  if (!name.empty() && (name.front() == '+' || name.front() == '-')) name.remove_prefix(1);  // a half axis
  for (std::string_view e : kElements)
    if (e == name) return true;
  return false;
}

bool Digits(std::string_view s) {
  // Refusing an empty string is what rejects a bare "b" or "a", and a hat such as "h.4" or "h0.".
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// What a controller element is bound to on the joystick: b3 (button), a1, +a2, -a0, a5~ (axis, half, inverted),
// h0.4 (hat and direction).
bool IsBinding(std::string_view v) {
  if (v.empty()) return false;
  if (v.front() == '+' || v.front() == '-') v.remove_prefix(1);
  // A lone sign is empty by now, and front() needs a character.
  if (v.empty()) return false;
  const char kind = v.front();
  v.remove_prefix(1);
  if (kind == 'b') return Digits(v);
  if (kind == 'a') {
    // "-a5~" arrives here as "5~" and leaves "5" to be checked.
    if (!v.empty() && v.back() == '~') v.remove_suffix(1);
    return Digits(v);
  }
  if (kind == 'h') {
    const auto dot = v.find('.');
    return dot != std::string_view::npos && Digits(v.substr(0, dot)) && Digits(v.substr(dot + 1));
  }
  return false;
}

bool IsGuid(std::string_view g) {
  if (g == "xinput") return true;
  if (g.size() != 32) return false;
  for (char c : g)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// The fields are views into the line and last only as long as its text. There is always at least
// one, and a trailing comma adds an empty one: "a,b," gives "a", "b" and "".
std::vector<std::string_view> Split(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    const auto comma = line.find(',', start);
    fields.push_back(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) return fields;
    start = comma + 1;
  }
}

// What is wrong with the line, or empty; *platform gets its platform field ("" when it has none).
std::string Fault(std::string_view line, std::string* platform) {
  const std::vector<std::string_view> fields = Split(line);
  // "GUID,name," passes, its third field being the empty one after the last comma.
  if (fields.size() < 3) return "expected \"GUID,name,element:binding,...\"";
  if (!IsGuid(fields[0])) return "'" + std::string(fields[0]) + "' is not a GUID of 32 hexadecimal digits";
  if (fields[1].empty()) return "the controller has no name";
  platform->clear();
  for (std::size_t i = 2; i < fields.size(); ++i) {
    const std::string_view f = fields[i];
    if (f.empty()) continue;  // the trailing comma
    // Only the first colon separates, so a value may contain more of them.
    const auto colon = f.find(':');
    if (colon == std::string_view::npos || colon == 0)
      return "'" + std::string(f) + "' is not element:binding";
    const std::string_view key = f.substr(0, colon), value = f.substr(colon + 1);
    if (key == "platform") *platform = std::string(value);
    // Other fields (platform, hint, crc, sdk...) belong to SDL's filters and are left to it.
    else if (IsElement(key) && !IsBinding(value))
      return "'" + std::string(value) + "' is not a binding of '" + std::string(key) + "' (b3, a1, +a2, a5~, h0.4)";
  }
  return {};
}

}  // namespace

std::optional<int> AddControllerMappings(const std::filesystem::path& file, std::string* error) {
  // Binary mode can leave a carriage return at the end of a line; the trimming below takes it off.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (error) *error = file.string() + ": cannot be read";
    return std::nullopt;
  }
  std::vector<std::string> mappings;
  std::string line;
  // Skipped lines are counted too, so the number in an error is the line's place in the file.
  for (int number = 1; std::getline(in, line); ++number) {
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    std::string platform;
    const std::string fault = Fault(std::string_view(line).substr(first), &platform);
    // Lines for other platforms are checked as well, and the first fault ends the whole load.
    if (!fault.empty()) {
      if (error) *error = file.string() + ":" + std::to_string(number) + ": malformed controller mapping: " + fault;
      return std::nullopt;
    }
    // A line without a platform field leaves platform empty, which does not match, so it is
    // checked but not added.
    if (SDL_strcasecmp(platform.c_str(), SDL_GetPlatform()) == 0) mappings.push_back(line.substr(first));
  }
  // SDL answers 1 for a new mapping, 0 for a replaced one and -1 for a failure. A mapping it
  // refuses is left out of the count without failing the call.
  int added = 0;
  for (const std::string& mapping : mappings)
    if (SDL_GameControllerAddMapping(mapping.c_str()) >= 0) ++added;
  return added;
}

}  // namespace engine
