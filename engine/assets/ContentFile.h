#pragma once
// The one rule by which every kind of content (templates, scenes, fonts, clips, pictures) names its files:
// a resource path is relative to a content folder and never leaves it, so no content, command line or mod
// can make the game read another file of the machine.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Empty when `path` is a resource path: not empty, not absolute, no ".." part, no NUL byte, not ending in '/'.
// Otherwise what is wrong, for a message that already names the path.
std::string ResourcePathFault(std::string_view path);

struct ContentFile {
  std::filesystem::path file;  // the file found; empty when there is none or the path was refused
  std::string fault;           // why the path was refused or its file cannot be read, naming it; empty otherwise

  bool found() const { return !file.empty(); }
};

// The first content folder's file at `path` followed by one of `extensions` (tried in order in each folder).
// An entry that is there but is no readable file (a folder, a symbolic link loop or to nothing, a pipe) is a
// fault rather than skipped: a broken override must be reported, not silently replaced by the built-in file.
ContentFile FindContentFile(const std::vector<std::filesystem::path>& roots, std::string_view path,
                            const std::vector<std::string>& extensions = {""});

// The folders as a list for messages: "a, b".
std::string DescribeFolders(const std::vector<std::filesystem::path>& roots);

}  // namespace engine
