/*
 * Drives the game from a recording by standing in for its accelerometer and input state.
 * SceneLoading waits for the recorded level, then puts the start back and writes frame 0. From
 * then on each frame takes two steps in order: NextFrameTime advances the frame number and writes
 * that frame's input, then BeginFrame delivers the taps of the same number. Readings run on their
 * own count, moved by the game's calls to acceleration. Check comes last and compares the end
 * state.
 */
#include "game/replay/ReplayPlayer.h"

#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "engine/ui/UiSystem.h"
#include "game/core/EventManager.h"
#include "game/core/PlayerSettingsSystem.h"
#include "game/replay/AttemptState.h"

namespace game {

// Both readers are built from the member _replay, since the parameter has already been moved from.
// Each walks the same track at its own pace, because input is written before the frame and taps
// are delivered inside it.
ReplayPlayer::ReplayPlayer(engine::Engine& engine, Replay replay, std::string name)
    : _engine(engine),
      _replay(std::move(replay)),
      _name(std::move(name)),
      _inputs(_replay.input),
      _taps(_replay.input) {
  EventManager::Instance().OnExit.Add(this, &ReplayPlayer::OnExit);
}

ReplayPlayer::~ReplayPlayer() {
  EventManager::Instance().OnExit.Remove(this, &ReplayPlayer::OnExit);
  // Only what still points at this object is withdrawn, so a service someone else has provided
  // since stays. Left in place, these pointers would outlive the player.
  if (_engine.service<engine::Accelerometer>() == this) _engine.Provide<engine::Accelerometer>(nullptr);
  if (_engine.service<engine::InputState>() == &_input) _engine.Provide<engine::InputState>(nullptr);
}

void ReplayPlayer::SceneLoading(engine::Scene&, const std::string& name) {
  // An attempt that ended by leaving its level ends as the next scene starts loading, as it was recorded.
  if (_started && _frame == _replay.frames && !_end) _end = CaptureResult(_engine, _replay.result.end, _exitReached);
  // Only the first load of the recorded level starts the replay; later loads, even of the same
  // level, do not reset it.
  if (_started || name != _replay.start.level) return;
  _started = true;
  // Whatever a driver provided, the recorded input and readings stand in its place; a run recorded without an
  // input device is played without one.
  _engine.Provide<engine::Accelerometer>(this);
  _engine.Provide<engine::InputState>(_replay.start.hadInput ? &_input : nullptr);
  if (auto* settings = _engine.system<PlayerSettingsSystem>()) settings->HoldKeys();
  ApplyStart(_engine, _replay.start, &_input);
  // Frame 0 holds what was down as the level started; counted frames begin at 1.
  _inputs.Apply(0, &_input, _replay.start.screen, {});
  _taps.Apply(0, nullptr, _replay.start.screen, {});
}

std::optional<float> ReplayPlayer::NextFrameTime() {
  if (!_started || _frame == _replay.frames) return std::nullopt;
  const Run<float>& run = _replay.frameTimes[_frameRun];
  const float dt = run.value;
  // Equal frame times are stored as runs. With runs of 2 x 0.016 and 1 x 0.033, the second call
  // returns 0.016 and moves on to the next run, and the third returns 0.033.
  if (++_inFrameRun == run.count) {
    ++_frameRun;
    _inFrameRun = 0;
  }
  ++_frame;
  _input.BeginFrame();
  const engine::Vec2 screen = engine::ui::UiSystem::Of(_engine).screen().size;
  _inputs.Apply(_frame, &_input, screen, {});
  return dt;
}

void ReplayPlayer::BeginFrame(engine::Scene&) {
  if (!_started) return;
  engine::ui::UiSystem& ui = engine::ui::UiSystem::Of(_engine);
  // No input state is passed here, as NextFrameTime has already written it; it in turn passes no
  // tap handler, so each tap reaches the UI once.
  _taps.Apply(_frame, nullptr, ui.screen().size, [&ui](const engine::Vec2& pixel) { ui.Tap(pixel); });
}

engine::Vec3 ReplayPlayer::acceleration() const {
  const auto& runs = _replay.readings;
  // Past the last run the position stays put and the warning is logged once; with no readings
  // recorded at all the answer is FLAT.
  if (_readingRun >= runs.size()) {
    if (!_warnedReadings)
      engine::LogWarning("replay " + _name + ": the game asked for more readings than were recorded");
    _warnedReadings = true;
    return runs.empty() ? FLAT : runs.back().value;
  }
  const engine::Vec3 reading = runs[_readingRun].value;
  if (++_inReadingRun == runs[_readingRun].count) {
    ++_readingRun;
    _inReadingRun = 0;
  }
  return reading;
}

bool ReplayPlayer::Check() {
  if (_frame < _replay.frames) {
    // A screenshot taken, the window closed: there is no end to compare.
    engine::LogInfo("replay " + _name + " stopped after frame " + std::to_string(_frame) + " of " +
                    std::to_string(_replay.frames) + ", before its end");
    return true;
  }
  const AttemptResult& recorded = _replay.result;
  // The state caught at a scene load wins, since by now the next scene may have changed it.
  const AttemptResult replayed = _end ? *_end : CaptureResult(_engine, recorded.end, _exitReached);
  std::string differences = Differences(recorded, replayed);
  // Unused readings count as a difference even when the end states match.
  if (_readingRun < _replay.readings.size())
    differences += std::string(differences.empty() ? "" : "; ") + "the game took fewer readings than were recorded";
  if (differences.empty()) {
    engine::LogInfo("replay " + _name + " played to its end as recorded");
    return true;
  }
  engine::LogError("replay " + _name + " went another way than its recording: " + differences);
  return false;
}

}  // namespace game
