#pragma once
// The built content folder, beside the bench/ folder of the build that holds the benchmark executable.
#include <filesystem>

namespace bench {

inline std::filesystem::path BuiltContent() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "content";
}

}  // namespace bench
