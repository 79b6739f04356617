#pragma once
// Stored settings: integers by key, kept in "settings.json" of the data directory.
//
// Every Set or Delete is on the device before it returns (whole file, written atomically), so a crash
// loses nothing already written. Values that only make sense together (a checkpoint) are changed with
// one SetMany or DeleteMany: one write of the file, so a crash leaves all of them or none. A file that
// cannot be read or holds anything but an object of integers is moved aside ("settings.json.damaged-N"),
// reported with LogError, and the store starts from defaults; a damaged file that cannot be moved aside
// is left alone and the store keeps its values in memory only. Opening the store removes the temporary
// files that cut-short writes left behind.
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class Settings {
 public:
  using Values = std::map<std::string, int, std::less<>>;

  static constexpr const char* FILE_NAME = "settings.json";

  // Opens the store in `dataDir`. An empty path gives a store kept in memory only.
  explicit Settings(const std::filesystem::path& dataDir);
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  // The stored value, or 0 when the key is absent.
  int Get(std::string_view key) const;
  bool Has(std::string_view key) const;
  // Store a value / remove a key, and write the file before returning. Writing an unchanged value or
  // deleting an absent key does not touch the disk.
  void Set(std::string_view key, int value);
  void Delete(std::string_view key);

  struct Entry {
    std::string_view key;
    int value;
  };
  // Store / remove several keys with one write of the file: the file holds either all of the changes or
  // none of them. Nothing is written when no value changes.
  void SetMany(std::initializer_list<Entry> entries);
  void DeleteMany(std::initializer_list<std::string_view> keys);

  // Every key and value, for the run's report.
  const Values& All() const { return _values; }
  nlohmann::json ToJson() const;

  // The backing file; empty for a memory-only store.
  const std::filesystem::path& FilePath() const { return _path; }
  // False when changes cannot reach the disk (no data directory, or a damaged file left in place).
  bool IsPersistent() const { return _writable; }

 private:
  void Save();

  std::filesystem::path _path;
  Values _values;
  bool _writable = false;
  bool _lastSaveFailed = false;
};

}  // namespace engine
