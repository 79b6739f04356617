/*
 * Turns a resource path into a file in an ordered list of content folders. FindContentFile first
 * has ResourcePathFault judge the path as text, then asks Inspect about each folder and extension
 * in turn, stopping at the first entry that is there, usable or not. The result holds a file, a
 * fault, or neither when nothing was found.
 */
#include "engine/assets/ContentFile.h"

#include <system_error>

namespace engine {

std::string ResourcePathFault(std::string_view path) {
  if (path.empty()) return "it is empty";
  if (path.find('\0') != std::string_view::npos) return "it holds a NUL byte";
  if (path.front() == '/') return "it is absolute (resource paths are relative to the content folders)";
  if (path.back() == '/') return "it names a folder";
  // Compares whole parts, so "a/../b" is refused while "a..b" passes.
  for (const auto& part : std::filesystem::path(path))
    if (part == "..") return "'..' would leave the content folders";
  return {};
}

namespace {
enum class Entry { Absent, File, Unusable };

// What is at `file`; for an unusable entry `what` says what it is instead of a file.
Entry Inspect(const std::filesystem::path& file, std::string& what) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // The link itself is examined first, so that a dangling one is not taken for absent. The type is
  // tested before `ec`, because a missing file can set that too.
  const fs::file_status link = fs::symlink_status(file, ec);
  if (link.type() == fs::file_type::not_found) return Entry::Absent;
  if (ec) {
    what = "cannot be examined (" + ec.message() + ")";
    return Entry::Unusable;
  }
  const fs::file_status target = fs::status(file, ec);
  if (ec && target.type() != fs::file_type::not_found) {
    what = "cannot be resolved (" + ec.message() + ")";
    return Entry::Unusable;
  }
  switch (target.type()) {
    case fs::file_type::regular: return Entry::File;
    case fs::file_type::directory: what = "is a folder, not a file"; break;
    case fs::file_type::not_found: what = "is a symbolic link to nothing"; break;
    default: what = "is not a regular file"; break;
  }
  return Entry::Unusable;
}
}  // namespace

ContentFile FindContentFile(const std::vector<std::filesystem::path>& roots, std::string_view path,
                            const std::vector<std::string>& extensions) {
  ContentFile result;
  result.fault = ResourcePathFault(path);
  if (!result.fault.empty()) {
    result.fault = "'" + std::string(path) + "' is not a resource path: " + result.fault;
    return result;
  }
  for (const auto& root : roots) {
    for (const std::string& extension : extensions) {
      const std::filesystem::path file = root / (std::string(path) + extension);
      std::string what;
      switch (Inspect(file, what)) {
        // `continue` goes on to the next extension, while the breaks below leave just the switch
        // and reach the return.
        case Entry::Absent: continue;
        case Entry::File: result.file = file; break;
        case Entry::Unusable: result.fault = file.string() + " " + what; break;
      }
      return result;
    }
  }
  return result;
}

std::string DescribeFolders(const std::vector<std::filesystem::path>& roots) {
  std::string s;
  for (const auto& r : roots) s += (s.empty() ? "" : ", ") + r.string();
  return s;
}

}  // namespace engine
