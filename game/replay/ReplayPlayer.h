#pragma once
// Plays a recorded attempt back: as the recorded level's scene starts loading it puts the recorded start back
// (GameData, random source, clocks, tilt rule, keys), then it gives each frame its recorded length and input, the
// game every reading it took, and the UI its taps. The driver asks NextFrameTime before each frame; once it gives
// none the attempt has been played, and Check compares the end with the recorded one.
//
// The player's own input (keys, mouse, controller) does not reach the game during a replay: the recorded input
// stands in its place.
#include <optional>
#include <string>

#include "engine/input/Accelerometer.h"
#include "engine/input/InputState.h"
#include "engine/scene/Subsystem.h"
#include "game/replay/InputTrack.h"
#include "game/replay/Replay.h"

namespace engine {
class Engine;
}

namespace game {

class ReplayPlayer final : public engine::Accelerometer, public engine::Subsystem {
 public:
  // `name` is how the log names the replay (its file).
  ReplayPlayer(engine::Engine& engine, Replay replay, std::string name);
  ~ReplayPlayer() override;
  ReplayPlayer(const ReplayPlayer&) = delete;
  ReplayPlayer& operator=(const ReplayPlayer&) = delete;

  const Replay& replay() const { return _replay; }
  // The length of the next frame, with its input written; none once every recorded frame was given.
  std::optional<float> NextFrameTime();
  // After the run: true when the game ended as recorded, or the run stopped before the attempt's end (a screenshot,
  // the window closed); otherwise false with the differences logged as an error.
  bool Check();

  // Accelerometer: the recorded readings in order (the last one again, should the game ask more often).
  engine::Vec3 acceleration() const override;

  void SceneLoading(engine::Scene& engine, const std::string& name) override;
  // Hands the UI the frame's recorded taps.
  void BeginFrame(engine::Scene& engine) override;

 private:
  void OnExit() { _exitReached = true; }

  engine::Engine& _engine;
  const Replay _replay;
  bool _exitReached = false;
  std::optional<AttemptResult> _end;  // the state the attempt was left in, when its last frame loads a scene
  const std::string _name;
  bool _started = false;
  engine::InputState _input;
  InputTrackReader _inputs;  // the input written before each frame
  InputTrackReader _taps;    // the taps, delivered in the frame
  std::uint32_t _frame = 0;  // frames given
  std::size_t _frameRun = 0;
  std::uint32_t _inFrameRun = 0;
  mutable std::size_t _readingRun = 0;
  mutable std::uint32_t _inReadingRun = 0;
  mutable bool _warnedReadings = false;
};

}  // namespace game
