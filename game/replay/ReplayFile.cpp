/*
 * Converts a Replay to the bytes of a file and back, and refuses a file that does not hold
 * together. Writer and Reader share one call form, so StartFields and ResultFields list each field
 * once and serve both directions. The file is a header with the length of the body, then the
 * start, the result, the frame times, the readings and the input track. Reader keeps its first
 * problem and gives zeros from running out onwards, so DecodeReplay can read straight through and
 * look at the problem at the end. LoadReplay adds the file access and puts the path into the
 * message.
 */
#include "game/replay/ReplayFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "engine/storage/AtomicFile.h"
#include "game/core/GameData.h"
#include "game/replay/InputTrack.h"

namespace game {
namespace {

constexpr char MAGIC[4] = {'T', 'S', 'R', 'P'};
// Magic, version, content hash and body length: 18 bytes in all.
constexpr std::size_t HEADER = 4 + 2 + 8 + 4;
constexpr std::size_t MAX_LEVEL_NAME = 256;

// Writes values little-endian.
class Writer {
 public:
  std::string bytes;

  // Picks the encoding by type at compile time. Floats and enums are turned into an integer and
  // passed through again, so only the last branch deals with byte order.
  template <class T>
  void operator()(const T& v) {
    // Has to come before the integer branch, because std::make_unsigned does not accept bool.
    if constexpr (std::is_same_v<T, bool>) {
      bytes.push_back(v ? 1 : 0);
    } else if constexpr (std::is_floating_point_v<T>) {
      using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
      Bits bits;
      std::memcpy(&bits, &v, sizeof bits);
      (*this)(bits);
    } else if constexpr (std::is_enum_v<T>) {
      (*this)(static_cast<std::underlying_type_t<T>>(v));
    } else {
      using U = std::make_unsigned_t<T>;
      // Made unsigned so that the shifts work on the plain bit pattern: an int32 of -2 comes out
      // as FE FF FF FF.
      const U u = static_cast<U>(v);
      for (std::size_t i = 0; i < sizeof(T); ++i) bytes.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
    }
  }
};

// Reads what Writer wrote; after running out or a bad value it reads zeros and keeps the first problem.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : _bytes(bytes) {}
  std::string problem;
  const char* part = "header";  // where reading is, for the problem

  // Hands out the next `n` bytes as a pointer into the source, without a copy. On failure `out` is
  // left as it was and the position stays. `_at` never passes the size, so the subtraction cannot
  // wrap, whereas `_at + n` might.
  bool Take(std::size_t n, const char*& out) {
    if (!problem.empty()) return false;
    if (_bytes.size() - _at < n) {
      problem = std::string("it ends early, in the ") + part + " (truncated?)";
      return false;
    }
    out = _bytes.data() + _at;
    _at += n;
    return true;
  }
  // Only the first problem is kept: later ones are often just the result of it.
  void Fail(const std::string& what) {
    if (problem.empty()) problem = std::string("the ") + part + " " + what;
  }
  std::size_t left() const { return _bytes.size() - _at; }

  template <class T>
  void operator()(T& v) {
    if constexpr (std::is_same_v<T, bool>) {
      std::uint8_t b = 0;
      (*this)(b);
      if (b > 1) Fail("holds a flag that is neither 0 nor 1");
      v = b == 1;
    } else if constexpr (std::is_floating_point_v<T>) {
      using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
      Bits bits = 0;
      (*this)(bits);
      std::memcpy(&v, &bits, sizeof v);
      // Refused here for every float, because a NaN compares false with everything and would slip
      // through later checks such as `< 0`.
      if (!std::isfinite(v)) {
        Fail("holds a number that is not finite");
        v = 0;
      }
    } else if constexpr (std::is_enum_v<T>) {
      // Any number of the underlying type becomes an enum value here, so the caller has to check
      // its range, as DecodeReplay does for the result's end.
      std::underlying_type_t<T> u{};
      (*this)(u);
      v = static_cast<T>(u);
    } else {
      using U = std::make_unsigned_t<T>;
      const char* p = nullptr;
      // Stays 0 when Take fails, which is where the zeros after a problem come from.
      U u = 0;
      if (Take(sizeof(T), p))
        for (std::size_t i = 0; i < sizeof(T); ++i) u |= static_cast<U>(static_cast<std::uint8_t>(p[i])) << (8 * i);
      v = static_cast<T>(u);
    }
  }

 private:
  std::string_view _bytes;
  std::size_t _at = 0;
};

template <class IO, class V>
void Vector(IO& io, V& v) {
  io(v.x);
  io(v.y);
  // When writing, V is a const type, so the const is taken off before the comparison; otherwise z
  // would be read but never written.
  if constexpr (std::is_same_v<std::remove_const_t<V>, engine::Vec3>) io(v.z);
}

// The fields of the start and the result, in file order, for both directions.
template <class IO, class Start>
void StartFields(IO& io, Start& s) {
  // The order and the types of these fields are the file format. Moving, adding or retyping one
  // shifts everything behind it in files already saved, which only a new Replay::VERSION would
  // make DecodeReplay refuse. The level name is not here, since it has a variable length and comes
  // before.
  io(s.random.a);
  io(s.random.b);
  io(s.clock.time);
  io(s.clock.unscaledTime);
  io(s.clock.deltaTime);
  io(s.clock.unscaledDeltaTime);
  io(s.clock.timeScale);
  io(s.clock.fixedDeltaTime);
  io(s.clock.frameCount);
  io(s.physicsAccumulator);
  io(s.directStart);
  for (auto* i : {&s.lives, &s.score, &s.time, &s.timeElapsed, &s.lastLevelInd, &s.startLevelLives, &s.startLevelScore,
                  &s.videoReward, &s.rewardedVideoLevelCounter})
    io(*i);
  io(s.noDeath);
  io(s.gameOver);
  io(s.rewardedVideoWatched);
  io(s.km);
  io(s.gameTimeScale);
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) io(s.calibration[c][r]);
  io(s.tiltRule.sensitivityPercent);
  io(s.tiltRule.invertUpDown);
  io(s.tiltRule.invertLeftRight);
  io(s.hadInput);
  for (auto& k : s.keys) io(k);
  Vector(io, s.screen);
  io(s.ballCarried);
  for (int i = 0; i < 4; ++i) io(s.ballRotation[i]);
  Vector(io, s.ballVelocity);
  Vector(io, s.ballAngularVelocity);
  io(s.ballKinematic);
  io(s.ballOnRamp);
}

template <class IO, class Result>
void ResultFields(IO& io, Result& r) {
  io(r.end);
  io(r.time);
  io(r.lives);
  io(r.score);
  io(r.levelTime);
  io(r.timeElapsed);
  io(r.km);
  io(r.exitReached);
  io(r.hasBall);
  Vector(io, r.ballPosition);
  Vector(io, r.ballVelocity);
}

// What each of a run's entries takes in the file, for refusing a count the bytes left cannot hold.
template <class T>
constexpr std::size_t RunSize() {
  // The 4-byte count plus three floats or one, so 16 bytes for a reading and 8 for a frame time.
  // It has to match what WriteRuns puts out.
  return 4 + (std::is_same_v<T, engine::Vec3> ? 12 : 4);
}

template <class T>
void ReadRuns(Reader& in, std::vector<Run<T>>& runs, std::uint64_t& total) {
  std::uint32_t n = 0;
  in(n);
  // Checked before the resize, so a damaged count cannot ask for a huge amount of memory. With 40
  // bytes left, at most two readings of 16 bytes are accepted. After an earlier problem `n` is 0
  // and the list stays empty.
  if (n > in.left() / RunSize<T>()) return in.Fail("counts more entries than the file holds");
  runs.resize(n);
  for (Run<T>& run : runs) {
    in(run.count);
    if constexpr (std::is_same_v<T, engine::Vec3>)
      Vector(in, run.value);
    else
      in(run.value);
    if (run.count == 0) in.Fail("has an empty run");
    // The total is 64 bits wide because a sum of 32-bit counts can outgrow 32 bits; wrapped round,
    // it might match the frame count by chance.
    total += run.count;
  }
}

template <class T>
void WriteRuns(Writer& out, const std::vector<Run<T>>& runs) {
  out(static_cast<std::uint32_t>(runs.size()));
  for (const Run<T>& run : runs) {
    out(run.count);
    if constexpr (std::is_same_v<T, engine::Vec3>)
      Vector(out, run.value);
    else
      out(run.value);
  }
}

}  // namespace

// Builds the body first, because the header holds its length.
std::string EncodeReplay(const Replay& replay) {
  Writer body;
  // The length is stored in 16 bits, and DecodeReplay takes names of 1 to MAX_LEVEL_NAME bytes.
  body(static_cast<std::uint16_t>(replay.start.level.size()));
  body.bytes += replay.start.level;
  StartFields(body, replay.start);
  ResultFields(body, replay.result);
  body(replay.frames);
  WriteRuns(body, replay.frameTimes);
  WriteRuns(body, replay.readings);
  body(static_cast<std::uint32_t>(replay.input.size()));
  body.bytes.append(reinterpret_cast<const char*>(replay.input.data()), replay.input.size());

  Writer file;
  file.bytes.append(MAGIC, sizeof MAGIC);
  file(Replay::VERSION);
  file(replay.contentHash);
  file(static_cast<std::uint32_t>(body.bytes.size()));
  file.bytes += body.bytes;
  return file.bytes;
}

std::optional<Replay> DecodeReplay(std::string_view bytes, std::string& error) {
  if (bytes.size() < HEADER || std::memcmp(bytes.data(), MAGIC, sizeof MAGIC) != 0) {
    // A file too short for the header counts as cut short if what it has agrees with the start of
    // the magic, so "TS" alone is reported as truncated; anything else is not a replay.
    error = bytes.size() < HEADER && bytes.substr(0, std::min(bytes.size(), sizeof MAGIC)) ==
                                         std::string_view(MAGIC, std::min(bytes.size(), sizeof MAGIC))
                ? "it ends early, in the header (truncated?)"
                : "it is not a replay (no TSRP header)";
    return std::nullopt;
  }
  Reader in(bytes.substr(sizeof MAGIC));
  Replay replay;
  std::uint16_t version = 0;
  // The version is checked before anything else is read, since the layout behind it is only known
  // for this one.
  in(version);
  if (version != Replay::VERSION) {
    error = "it is a replay of version " + std::to_string(version) + "; this game reads version " +
            std::to_string(Replay::VERSION);
    return std::nullopt;
  }
  // Only handed on to the caller; it is not compared with the present content here.
  in(replay.contentHash);
  std::uint32_t length = 0;
  in(length);
  // What is left must be exactly the body, so both a cut-off file and one with extra bytes stop
  // here. If 100 bytes are announced and 90 are there, the message says that 10 are missing.
  if (in.left() != length) {
    error = in.left() < length
                ? "it ends early: " + std::to_string(length - in.left()) + " bytes are missing (truncated?)"
                : "it has " + std::to_string(in.left() - length) + " bytes past its end";
    return std::nullopt;
  }
  in.part = "start";
  std::uint16_t nameLength = 0;
  in(nameLength);
  const char* name = nullptr;
  if (nameLength == 0 || nameLength > MAX_LEVEL_NAME)
    in.Fail("names no level");
  else if (in.Take(nameLength, name))
    replay.start.level.assign(name, nameLength);
  // From here on reading continues even after a problem. The range checks below may then see zeros
  // and call Fail as well, but the first message stands.
  StartFields(in, replay.start);
  const auto& levels = GameData::levelVOs();
  if (in.problem.empty() &&
      std::none_of(levels.begin(), levels.end(), [&](const LevelVO& l) { return l.levelId() == replay.start.level; }))
    in.Fail("names the level '" + replay.start.level + "', which is not in the game's level table");
  // An index has to lie between 0 and one less than the number of levels.
  if (replay.start.lastLevelInd < 0 || replay.start.lastLevelInd >= static_cast<std::int32_t>(levels.size()))
    in.Fail("has a level index outside the level table");
  const TiltRule& rule = replay.start.tiltRule;
  if (rule.sensitivityPercent < TiltRule::MIN_SENSITIVITY || rule.sensitivityPercent > TiltRule::MAX_SENSITIVITY)
    in.Fail("has a tilt sensitivity outside " + std::to_string(TiltRule::MIN_SENSITIVITY) + "-" +
            std::to_string(TiltRule::MAX_SENSITIVITY) + " %");
  for (const engine::KeyCode k : replay.start.keys)
    if (k < 0 || k > engine::keys::LAST) in.Fail("binds a key code outside 0-" + std::to_string(engine::keys::LAST));
  // The physics step must be above zero, while a time scale of exactly zero is accepted.
  if (replay.start.clock.fixedDeltaTime <= 0.0f || replay.start.clock.timeScale < 0.0f)
    in.Fail("has a physics step or time scale out of range");
  in.part = "result";
  ResultFields(in, replay.result);
  if (static_cast<int>(replay.result.end) > static_cast<int>(AttemptResult::End::RunEnded)) in.Fail("has no known end");
  in.part = "frames";
  in(replay.frames);
  std::uint64_t frames = 0;
  ReadRuns(in, replay.frameTimes, frames);
  // `frames` is the total of the runs and `replay.frames` the stored number. Runs of 100 and 20 go
  // with a stored 120; any other number is refused.
  if (in.problem.empty() && frames != replay.frames)
    in.Fail("count " + std::to_string(frames) + " frame times for " + std::to_string(replay.frames) + " frames");
  for (const Run<float>& run : replay.frameTimes)
    if (run.value < 0.0f) in.Fail("hold a negative frame time");
  in.part = "readings";
  std::uint64_t readings = 0;
  ReadRuns(in, replay.readings, readings);
  in.part = "input";
  std::uint32_t inputLength = 0;
  in(inputLength);
  const char* input = nullptr;
  if (in.Take(inputLength, input)) replay.input.assign(input, input + inputLength);
  std::string trackProblem;
  // Runs last because it needs the frame count, and only when the rest was read well. Its message
  // already names the place, so it is taken over without the prefix Fail would add.
  if (in.problem.empty() && !InputTrackReader::Validate(replay.input, replay.frames, trackProblem))
    in.problem = trackProblem;
  // The length check above compares only the body's total size; this one catches a body whose
  // parts end before it does.
  if (in.problem.empty() && in.left() != 0) in.Fail("is followed by bytes that belong to nothing");
  if (!in.problem.empty()) {
    error = in.problem;
    return std::nullopt;
  }
  return replay;
}

// `error` is set only on failure. A file that cannot be read and one that cannot be decoded get
// different messages, both with the path.
std::optional<Replay> LoadReplay(const std::filesystem::path& path, std::string& error) {
  const engine::FileReadResult file = engine::ReadWholeFile(path);
  if (file.status != engine::FileReadResult::Status::Ok) {
    error = "cannot read the replay '" + path.string() +
            "': " + (file.status == engine::FileReadResult::Status::Missing ? std::string("no such file") : file.error);
    return std::nullopt;
  }
  std::string problem;
  std::optional<Replay> replay = DecodeReplay(file.bytes, problem);
  if (!replay) error = "replay '" + path.string() + "' cannot be played: " + problem;
  return replay;
}

}  // namespace game
