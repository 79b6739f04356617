#include "game/replay/ReplayRecorder.h"

#include <cstring>
#include <limits>

#include "engine/core/Log.h"
#include "engine/input/InputState.h"
#include "engine/platform/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UiSystem.h"
#include "game/core/EventManager.h"
#include "game/core/GameData.h"
#include "game/replay/AttemptState.h"
#include "game/replay/ContentHash.h"
#include "game/replay/ReplayFile.h"

namespace game {
namespace {

// Room made at a level's start: its start time and a minute more, at up to 240 frames a second (frame times,
// when every frame differs) and 60 readings and input changes a second.
constexpr std::size_t FRAMES_PER_SECOND = 240, READINGS_PER_SECOND = 60, INPUT_BYTES_PER_SECOND = 60 * 16;
constexpr int SPARE_SECONDS = 60;

const LevelVO* LevelNamed(const std::string& scene) {
  for (const LevelVO& level : GameData::levelVOs())
    if (level.levelId() == scene) return &level;
  return nullptr;
}

// Appends a value to runs of equal values; equal means the same bits (0 and -0 differ in a replay).
template <class T>
void Append(std::vector<Run<T>>& runs, const T& value) {
  if (!runs.empty() && std::memcmp(&runs.back().value, &value, sizeof value) == 0 &&
      runs.back().count < std::numeric_limits<std::uint32_t>::max()) {
    ++runs.back().count;
    return;
  }
  runs.push_back({1, value});
}

// Ranking needs the start and the result only: the frames of each level's best are not kept in memory.
void KeepResultOnly(Replay& replay) {
  replay.frameTimes = {};
  replay.readings = {};
  replay.input = {};
}

engine::Vec2 ScreenSize(const engine::Scene& engine) {
  const auto* screen = engine.service<engine::Screen>();
  return screen ? screen->size : engine::Screen{}.size;
}

}  // namespace

ReplayRecorder::ReplayRecorder(engine::Engine& engine, std::filesystem::path folder,
                               std::vector<std::filesystem::path> contentRoots)
    : _engine(engine), _folder(std::move(folder)), _contentRoots(std::move(contentRoots)) {
  EventManager::Instance().OnExit.Add(this, &ReplayRecorder::OnExit);
  EventManager::Instance().OnGameOver.Add(this, &ReplayRecorder::OnGameOver);
}

ReplayRecorder::~ReplayRecorder() {
  EventManager::Instance().OnExit.Remove(this, &ReplayRecorder::OnExit);
  EventManager::Instance().OnGameOver.Remove(this, &ReplayRecorder::OnGameOver);
  if (_engine.service<engine::Accelerometer>() == this) _engine.Provide<engine::Accelerometer>(_device);
  if (auto* ui = _engine.system<engine::ui::UiSystem>()) ui->SetTapObserver({});
}

engine::Vec3 ReplayRecorder::acceleration() const {
  const engine::Vec3 reading = _device ? _device->acceleration() : FLAT;
  if (_recording) Append(_attempt.readings, reading);
  return reading;
}

void ReplayRecorder::OnExit() {
  if (!_recording) return;
  _exitReached = true;
  if (!_ending) _ending = AttemptResult::End::Exit;
}

void ReplayRecorder::OnGameOver(GameData::GAME_OVER_REASON) {
  if (_recording && !_ending) _ending = AttemptResult::End::GameOver;
}

void ReplayRecorder::SceneLoading(engine::Scene&, const std::string& name) {
  // Leaving the level ends its attempt with the state it is left in; a level that starts begins the next.
  if (_recording) Finish(_ending.value_or(AttemptResult::End::Left));
  if (LevelNamed(name)) Begin(CaptureStart(_engine, name));
}

void ReplayRecorder::Begin(const AttemptStart& start) {
  // Only a kept attempt needs the content's hash.
  if (!_contentHash) _contentHash = _folder.empty() ? 0 : ContentHash(_contentRoots);
  if (auto* device = _engine.service<engine::Accelerometer>(); device != this) {
    _device = device;
    _engine.Provide<engine::Accelerometer>(this);
  }
  if (auto* ui = _engine.system<engine::ui::UiSystem>()) {
    ui->SetTapObserver([this](const engine::Vec2& pixel) {
      if (_recording) _input.Tap(pixel, ScreenSize(_engine));
    });
  }
  const LevelVO* level = LevelNamed(start.level);
  const std::size_t seconds = static_cast<std::size_t>((level ? level->startTime() : 0) + SPARE_SECONDS);
  _attempt.contentHash = *_contentHash;
  _attempt.start = start;
  _attempt.result = {};
  _attempt.frames = 0;
  _attempt.frameTimes.clear();
  _attempt.readings.clear();
  _attempt.input.clear();
  _attempt.frameTimes.reserve(seconds * FRAMES_PER_SECOND);
  _attempt.readings.reserve(seconds * READINGS_PER_SECOND);
  _attempt.input.reserve(seconds * INPUT_BYTES_PER_SECOND);
  _recording = true;
  _exitReached = false;
  _ending.reset();
  _inFrame = false;
  // What is held down as the level starts.
  _input.Reset();
  _input.BeginFrame(0);
  if (const auto* input = _engine.service<engine::InputState>()) _input.Input(*input, ScreenSize(_engine));
  _input.EndFrame(_attempt.input);
  _input.BeginFrame(1);

  if (_folder.empty() || _best.count(start.level)) return;
  // The level's best attempt so far, read once, as its level first starts (a load, not a steady frame).
  std::optional<Replay>& best = _best[start.level];
  std::error_code ec;
  std::filesystem::create_directories(_folder, ec);
  const std::filesystem::path path = _folder / (start.level + ".best.replay");
  if (!std::filesystem::exists(path, ec)) return;
  std::string error;
  best = LoadReplay(path, error);
  if (!best) {
    engine::LogWarning(error + "; the next attempt of the level takes its place");
  } else if (best->contentHash != *_contentHash) {
    // Recorded on content that changed since: it can no longer be played, so the next attempt takes its place.
    best.reset();
  } else {
    KeepResultOnly(*best);
  }
}

void ReplayRecorder::BeginFrame(engine::Scene& engine) {
  if (!_recording) return;
  _inFrame = true;
  Append(_attempt.frameTimes, engine.time().unscaledDeltaTime);
  ++_attempt.frames;
  if (const auto* input = engine.service<engine::InputState>()) _input.Input(*input, ScreenSize(engine));
}

void ReplayRecorder::Render(engine::Scene&) {
  if (!_recording || !_inFrame) return;
  _inFrame = false;
  _input.EndFrame(_attempt.input);
  if (_ending)
    Finish(*_ending);
  else
    _input.BeginFrame(_attempt.frames + 1);
}

void ReplayRecorder::EndRun() {
  if (_recording) Finish(_ending.value_or(AttemptResult::End::RunEnded));
}

void ReplayRecorder::Finish(AttemptResult::End end) {
  if (_inFrame) _input.EndFrame(_attempt.input);
  _recording = false;
  _inFrame = false;
  _attempt.result = CaptureResult(_engine, end, _exitReached);
  // A level left before its first frame (a run of no time) was no attempt.
  if (_folder.empty() || _attempt.frames == 0) return;
  const std::string bytes = EncodeReplay(_attempt);
  const std::string& level = _attempt.start.level;
  Keep(level + ".last.replay", bytes);
  std::optional<Replay>& best = _best[level];
  if (!best || Better(_attempt, *best)) {
    Keep(level + ".best.replay", bytes);
    best = _attempt;
    KeepResultOnly(*best);
  }
}

void ReplayRecorder::Keep(const std::string& name, const std::string& bytes) {
  std::unique_ptr<engine::BackgroundFileWriter>& writer = _writers[name];
  if (!writer) writer = std::make_unique<engine::BackgroundFileWriter>(_folder / name);
  std::string error;
  if (writer->TakeOutcome(&error) == false) engine::LogWarning("replay: cannot write " + name + ": " + error);
  writer->Write(bytes);
}

}  // namespace game
