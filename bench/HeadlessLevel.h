#pragma once
// A level of the game played in-process as a headless autopilot run plays it: the engine assembled as the
// executable assembles it without a display (silent audio, in-memory stored settings and games service),
// the level started in direct-start mode, the autopilot steering. `exitReached` turns true at the frame the
// ball reaches the exit.
#include <memory>
#include <string>

#include "BuiltContent.h"
#include "engine/platform/Engine.h"
#include "game/core/EventManager.h"
#include "game/core/GameData.h"
#include "game/core/RunAssembly.h"
#include "game/services/GamesServiceController.h"
#include "game/services/LocalPlatformServices.h"

namespace bench {

constexpr float kFrame = 1.0f / 60.0f;

class HeadlessLevel {
 public:
  explicit HeadlessLevel(const std::string& scene) : _services({}, "") {
    game::GameData::ResetAllForTests();
    game::EventManager::Instance().OnExit.Add(this, &HeadlessLevel::OnExit);
    game::AssembleEngine(_engine, _parts, {_services, {BuiltContent()}});
    game::GamesServiceController::Activate();
    game::GamesServiceController::Authenticate({});
    _loaded = _engine.LoadSceneNow(scene);
  }
  ~HeadlessLevel() {
    game::EventManager::Instance().OnExit.Remove(this, &HeadlessLevel::OnExit);
    game::GameData::ResetAllForTests();
  }
  HeadlessLevel(const HeadlessLevel&) = delete;
  HeadlessLevel& operator=(const HeadlessLevel&) = delete;

  bool loaded() const { return _loaded; }
  bool exitReached() const { return _exitReached; }
  double time() const { return _engine.time().time; }
  void Frame() { _engine.RunFrame(kFrame); }

 private:
  void OnExit() { _exitReached = true; }

  game::LocalPlatformServices _services;
  game::RunParts _parts;
  engine::Engine _engine;
  bool _loaded = false;
  bool _exitReached = false;
};

// The levels of the game's level table, by scene name.
inline std::vector<std::string> LevelScenes() {
  std::vector<std::string> scenes;
  for (const game::LevelVO& level : game::GameData::levelVOs()) scenes.push_back(level.levelId());
  return scenes;
}

}  // namespace bench
