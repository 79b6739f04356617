/*
 * Keeps integers in a map in memory and mirrors them to one JSON file. The constructor fills the
 * map through ReadValues and decides whether the file may be written; after that, lookups are
 * answered from the map alone. Set and Delete go through SetMany and DeleteMany, which change the
 * map first and then call Save, so what is saved is the whole map.
 */
#include "engine/storage/Settings.h"

#include <limits>

#include "engine/core/Log.h"
#include "engine/storage/JsonFile.h"

namespace engine {
namespace {

// Returns an empty string on success, otherwise a phrase that describes the problem. Entries read
// before a bad one stay in values, so the caller must clear them.
std::string ReadValues(const nlohmann::json& document, Settings::Values& values) {
  if (!document.is_object()) return "holds " + JsonTypeName(document) + " where an object of integers belongs";
  for (const auto& [key, value] : document.items()) {
    if (!value.is_number_integer()) {
      return "has " + JsonTypeName(value) + " as the value of \"" + key + "\" where an integer belongs";
    }
    // Unsigned values above the signed range read back as large numbers; compare as such.
    const bool fits = value.is_number_unsigned()
        ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
        : value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
              value.get<std::int64_t>() <= std::numeric_limits<int>::max();
    // For example, 2147483647 passes, while 3000000000 is parsed as unsigned and refused here
    // instead of wrapping to a negative int.
    if (!fits) return "has " + value.dump() + " as the value of \"" + key + "\", outside the 32-bit range";
    values[key] = static_cast<int>(value.get<std::int64_t>());
  }
  return {};
}

}  // namespace

Settings::Settings(const std::filesystem::path& dataDir) {
  if (dataDir.empty()) {
    LogWarning("Stored settings have no data directory: values are kept in memory only");
    return;
  }
  _path = dataDir / FILE_NAME;
  const JsonFileOpen opened = OpenJsonFile(_path, "Stored settings", [this](const nlohmann::json& document) {
    std::string problem = ReadValues(document, _values);
    if (!problem.empty()) _values.clear();
    return problem;
  });
  // Only Locked turns saving off here; the early return above leaves _writable at its default,
  // false.
  _writable = opened != JsonFileOpen::Locked;
}

int Settings::Get(std::string_view key) const {
  auto it = _values.find(key);
  return it == _values.end() ? 0 : it->second;
}

bool Settings::Has(std::string_view key) const { return _values.find(key) != _values.end(); }

void Settings::Set(std::string_view key, int value) { SetMany({{key, value}}); }

void Settings::Delete(std::string_view key) { DeleteMany({key}); }

// A key listed twice takes its last value: {a, 1}, {a, 2} stores 2 with one save.
void Settings::SetMany(std::initializer_list<Entry> entries) {
  bool changed = false;
  for (const Entry& entry : entries) {
    auto it = _values.find(entry.key);
    if (it == _values.end()) {
      _values.emplace(std::string(entry.key), entry.value);
      changed = true;
    } else if (it->second != entry.value) {
      it->second = entry.value;
      changed = true;
    }
  }
  // After a failed save the file may be behind memory: every later change tries again.
  if (changed || _lastSaveFailed) Save();
}

void Settings::DeleteMany(std::initializer_list<std::string_view> keys) {
  bool changed = false;
  for (std::string_view key : keys) {
    auto it = _values.find(key);
    if (it == _values.end()) continue;
    _values.erase(it);
    changed = true;
  }
  if (changed || _lastSaveFailed) Save();
}

nlohmann::json Settings::ToJson() const {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [key, value] : _values) out[key] = value;
  return out;
}

void Settings::Save() {
  // Returning before the flag is touched keeps _lastSaveFailed false in a store that cannot write.
  if (!_writable) return;
  std::string error;
  if (SaveJsonFile(_path, ToJson(), &error)) {
    _lastSaveFailed = false;
    return;
  }
  // Report the first failure of a run of failures, not every write of it.
  if (!_lastSaveFailed) LogError("Cannot save stored settings to " + _path.string() + ": " + error);
  _lastSaveFailed = true;
}

}  // namespace engine
