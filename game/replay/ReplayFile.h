#pragma once
// A recorded attempt on disk: a small binary file, little-endian, made of a header and the attempt.
//
//   "TSRP" u16 version  u64 content hash  u32 length of what follows
//   the start (AttemptStart: level name, random state, clocks, GameData, tilt rule, keys, screen, carried ball)
//   the result (AttemptResult)
//   u32 frames, u32 n + n x (u32 count, f32 frame time), u32 n + n x (u32 count, 3 x f32 reading),
//   u32 n + n bytes of the input track (InputTrack.h)
//
// Binary rather than JSON: a two-minute attempt has some 6000 readings and 7000 frames, each kept bit for bit;
// as JSON text the same floats take five times the room and must be printed and parsed exactly.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "game/replay/Replay.h"

namespace game {

std::string EncodeReplay(const Replay& replay);
// The replay in `bytes`, or nullopt with `error` saying what is wrong (not a replay, another version,
// truncated, a value out of range) and where.
std::optional<Replay> DecodeReplay(std::string_view bytes, std::string& error);
// Reads and decodes the file; the error names the file.
std::optional<Replay> LoadReplay(const std::filesystem::path& path, std::string& error);

}  // namespace game
