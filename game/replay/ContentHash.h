#pragma once
// A fingerprint of the content a run plays: every JSON file (scenes, templates, layers) of the content folders,
// in search order, by relative path and bytes. Sounds and fonts are left out: they change nothing of play.
// The game's content is about half a megabyte of JSON in some 120 files: reading and hashing it takes a fraction
// of a millisecond.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace game {

std::uint64_t ContentHash(const std::vector<std::filesystem::path>& roots);

}  // namespace game
