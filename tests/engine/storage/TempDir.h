/*
 * Gives storage tests a folder of their own and plain helpers to write and read raw bytes without
 * going through the code under test.
 */
#pragma once
// A fresh folder for one test, removed with everything in it afterwards.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace engine::testing {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tiltscape-test-XXXXXX").string();
    // mkdtemp replaces the six X characters in place with a unique ending and creates the folder,
    // so it needs a writable string.
    _path = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    // With an error code remove_all reports failure without throwing, which a destructor must not
    // do.
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
  }
  // A copy would delete the folder while the other object still uses it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return _path; }
  std::filesystem::path operator/(const std::string& name) const { return _path / name; }

  // Names of the files directly inside.
  std::set<std::string> Names() const {
    // Subfolders and links are listed by name too, but not entered.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(_path)) names.insert(entry.path().filename().string());
    return names;
  }

 private:
  std::filesystem::path _path;
};

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  // The stream is a temporary that closes at the end of the statement, so the bytes can be read
  // back as soon as this returns.
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::filesystem::path& path) {
  // A file that cannot be opened reads as an empty string, with no error.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace engine::testing
