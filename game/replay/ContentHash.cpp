#include "game/replay/ContentHash.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/storage/AtomicFile.h"

namespace game {
namespace {

// Eight bytes a step (the last few alone), each step multiplying and folding as FNV-1a does: enough to tell one
// content from another, not meant against tampering; about eight times faster than FNV-1a's byte steps.
constexpr std::uint64_t OFFSET = 0xcbf29ce484222325ull, PRIME = 0x100000001b3ull;

void Step(std::uint64_t& hash, std::uint64_t word) {
  hash ^= word;
  hash *= PRIME;
  hash ^= hash >> 29;
}

void Mix(std::uint64_t& hash, std::string_view bytes) {
  std::size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + at, sizeof word);
    Step(hash, word);
  }
  for (; at < bytes.size(); ++at) Step(hash, static_cast<std::uint8_t>(bytes[at]));
  // The length ends each part, so that "ab" + "c" and "a" + "bc" differ.
  Step(hash, bytes.size());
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
