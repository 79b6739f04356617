#include "game/replay/ContentHash.h"

#include <algorithm>
#include <string>

#include "engine/storage/AtomicFile.h"

namespace game {
namespace {

// 64-bit FNV-1a: enough to tell one content from another, not meant against tampering.
constexpr std::uint64_t OFFSET = 0xcbf29ce484222325ull, PRIME = 0x100000001b3ull;

void Mix(std::uint64_t& hash, std::string_view bytes) {
  for (const char c : bytes) {
    hash ^= static_cast<std::uint8_t>(c);
    hash *= PRIME;
  }
  // A separator, so that "ab" + "c" and "a" + "bc" differ.
  hash ^= 0xFF;
  hash *= PRIME;
}

}  // namespace

std::uint64_t ContentHash(const std::vector<std::filesystem::path>& roots) {
  std::uint64_t hash = OFFSET;
  for (const std::filesystem::path& root : roots) {
    std::error_code ec;
    std::vector<std::string> files;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (it->is_regular_file(ec) && it->path().extension() == ".json")
        files.push_back(it->path().lexically_relative(root).generic_string());
    }
    std::sort(files.begin(), files.end());
    Mix(hash, std::to_string(files.size()));
    for (const std::string& file : files) {
      Mix(hash, file);
      Mix(hash, engine::ReadWholeFile(root / file).bytes);
    }
  }
  return hash;
}

}  // namespace game
