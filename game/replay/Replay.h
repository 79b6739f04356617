#pragma once
// A recorded level attempt: what the attempt started from, what drove each of its frames, and how it ended.
// ReplayRecorder makes them, ReplayFile keeps them on disk, ReplayPlayer plays them back.
//
// The frames are kept as the recorder appends them: the frame times and the accelerometer readings as runs of
// equal values (a headless run has one frame time; a flat device one reading for long stretches), the input
// as a byte track of the frames that had any (see InputTrack.h).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/KeyBindings.h"
#include "game/player/TiltRule.h"

namespace game {

// The state a level start reads: the run's GameData, the random source and the clocks, the tilt rule and keys.
struct AttemptStart {
  std::string level;  // the level's scene
  engine::Random::State random;
  engine::Time clock;
  double physicsAccumulator = 0.0;
  bool directStart = false;  // GameData::DEBUGGING_LEVEL: a level opened on its own
  std::int32_t lives = 0, score = 0, time = 0, timeElapsed = 0, lastLevelInd = 0;
  std::int32_t startLevelLives = 0, startLevelScore = 0, videoReward = 0, rewardedVideoLevelCounter = 0;
  bool noDeath = false, gameOver = false, rewardedVideoWatched = false;
  float km = 0.0f, gameTimeScale = 0.0f;
  engine::Mat4 calibration{1.0f};
  TiltRule tiltRule;
  bool hadInput = false;  // the run had an input device (a window); headless runs have none
  std::array<engine::KeyCode, engine::KeyBindings::COUNT> keys{};
  engine::Vec2 screen{0.0f};  // pixels; pointer positions are kept relative to it
  // The ball of earlier levels, carried into this one (a level deep in a run, a restart): its pose and motion.
  bool ballCarried = false;
  engine::Quat ballRotation{1.0f, 0.0f, 0.0f, 0.0f};
  engine::Vec3 ballVelocity{0.0f}, ballAngularVelocity{0.0f};
  bool ballKinematic = false, ballOnRamp = false;
};

// How the attempt ended, and the state right after its last frame.
struct AttemptResult {
  enum class End : std::uint8_t { Exit, GameOver, Left, RunEnded };
  End end = End::RunEnded;
  double time = 0.0;  // engine game time after the last frame
  std::int32_t lives = 0, score = 0, levelTime = 0, timeElapsed = 0;
  float km = 0.0f;
  bool exitReached = false;
  bool hasBall = false;
  engine::Vec3 ballPosition{0.0f}, ballVelocity{0.0f};

  bool operator==(const AttemptResult&) const = default;
};

template <class T>
struct Run {
  std::uint32_t count = 0;
  T value{};
};

struct Replay {
  static constexpr std::uint16_t VERSION = 1;

  std::uint64_t contentHash = 0;
  AttemptStart start;
  AttemptResult result;
  std::vector<Run<float>> frameTimes;       // each frame's unscaled length, as the driver gave it
  std::vector<Run<engine::Vec3>> readings;  // every accelerometer reading the game took, in order
  std::vector<std::uint8_t> input;          // InputTrack: the input of the frames that had any
  std::uint32_t frames = 0;                 // total of frameTimes' counts

  // Game seconds from the level's start to the attempt's end.
  double duration() const { return result.time - start.clock.time; }
};

// Whether `a` is a better attempt of its level than `b`: it reached the exit and `b` did not, else it scored higher,
// else both reached the exit and `a` earlier (game seconds from the level's start).
bool Better(const Replay& a, const Replay& b);

}  // namespace game
