#pragma once
// Records every level attempt of the run, from the level's start (its scene starting to load) to its end: the
// frame of the exit or of a game over, leaving the level (a restart, the next level, the start screen: the
// attempt ends as the next scene starts loading), or the end of the run.
// Each frame it keeps the frame time, the input the driver wrote and the taps the UI took; it stands between
// the game and the accelerometer and keeps every reading the game takes.
//
// In `folder` (the data folder's replays/) each level keeps two files, written atomically off the frame when an
// attempt ends: "<level>.last.replay", the newest attempt, and "<level>.best.replay", the best one (see Better).
// With no folder the attempts are recorded and dropped (benches, runs without a data folder).
//
// Recording allocates nothing in steady frames: room for a long attempt is made when the level starts.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/Accelerometer.h"
#include "engine/scene/Subsystem.h"
#include "engine/storage/BackgroundFileWriter.h"
#include "game/core/GameData.h"
#include "game/replay/InputTrack.h"
#include "game/replay/Replay.h"

namespace engine {
class Engine;
}

namespace game {

class ReplayRecorder final : public engine::Accelerometer, public engine::Subsystem {
 public:
  ReplayRecorder(engine::Engine& engine, std::filesystem::path folder, std::vector<std::filesystem::path> contentRoots);
  ~ReplayRecorder() override;
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;

  // Ends the attempt under way, if any, as the run ends (after its last frame).
  void EndRun();
  // The attempt under way, or the last one when none is.
  const Replay& attempt() const { return _attempt; }
  bool recording() const { return _recording; }

  // Accelerometer: the reading of the device the game had before, kept when an attempt is under way.
  engine::Vec3 acceleration() const override;

  void BeginFrame(engine::Scene& engine) override;
  void SceneLoading(engine::Scene& engine, const std::string& name) override;
  // The frame's last hook: the frame's input is kept, and an attempt that ended in it is finished.
  void Render(engine::Scene& engine) override;

 private:
  void Begin(const AttemptStart& start);
  void Finish(AttemptResult::End end);
  void Keep(const std::string& name, const std::string& bytes);
  void OnExit();
  void OnGameOver(GameData::GAME_OVER_REASON reason);

  engine::Engine& _engine;
  const std::filesystem::path _folder;
  const std::vector<std::filesystem::path> _contentRoots;
  std::optional<std::uint64_t> _contentHash;  // computed at the first attempt
  engine::Accelerometer* _device = nullptr;   // the accelerometer the game had before
  mutable Replay _attempt;                    // mutable: the readings are kept as the game reads them
  bool _recording = false;
  bool _exitReached = false;
  std::optional<AttemptResult::End> _ending;  // the attempt ends with this frame
  bool _inFrame = false;                      // between this frame's BeginFrame and its Render
  InputTrackWriter _input;
  // The best attempt of each level seen (its start and result), read from its file when the level first starts.
  std::map<std::string, std::optional<Replay>> _best;
  std::map<std::string, std::unique_ptr<engine::BackgroundFileWriter>> _writers;
};

}  // namespace game
