#pragma once
// A level of the game played in-process as a headless autopilot run plays it: the engine assembled as the
// executable assembles it without a display (silent audio, interface, physics, visibility without GL, the
// ground probe of shadows, in-memory stored settings and games service), the level started in direct-start
// mode, the autopilot steering. `exitReached` turns true at the frame the ball reaches the exit.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/Assets.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/render/PhysicsGroundProbe.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/ServicePump.h"
#include "engine/ui/LocalAdView.h"
#include "engine/ui/LocalGamesView.h"
#include "engine/ui/UiSystem.h"
#include "game/core/EventManager.h"
#include "game/core/GameData.h"
#include "game/core/LevelSceneCheck.h"
#include "game/player/Autopilot.h"
#include "game/services/GamesServiceController.h"
#include "game/services/LocalPlatformServices.h"

namespace bench {

constexpr float kFrame = 1.0f / 60.0f;

// The built content folder, beside the bench/ folder of the build that holds this executable.
inline std::filesystem::path BuiltContent() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "content";
}

class HeadlessLevel {
 public:
  explicit HeadlessLevel(const std::string& scene) : _services({}, "") {
    game::GameData::ResetAllForTests();
    game::EventManager::Instance().OnExit.Add(this, &HeadlessLevel::OnExit);
    _services.ProvideTo(_engine);
    _engine.Provide<engine::Accelerometer>(&_engine.AddSystem(std::make_unique<game::Autopilot>()));
    _engine.AddSystem(std::make_unique<engine::ServicePump>());
    _engine.AddSystem(std::make_unique<game::LevelSceneCheck>());
    auto& physics = _engine.AddSystem(std::make_unique<engine::PhysicsSystem>(_engine));
    const std::vector<std::filesystem::path> roots{BuiltContent()};
    _engine.SetAssets(std::make_unique<engine::Assets>(_engine, roots));
    engine::AudioSubsystem::Install(_engine, {true, roots});
    _engine.assets().LoadLayers();
    _engine.Provide<engine::Screen>(&_screen);
    _engine.AddSystem(std::make_unique<engine::RenderSystem>());
    _ground = std::make_unique<engine::PhysicsGroundProbe>(physics);
    _engine.Provide<engine::GroundProbe>(_ground.get());
    engine::ui::UiSystem::Install(_engine);
    engine::ui::LocalAdView::Install(_engine);
    engine::ui::LocalGamesView::Install(_engine);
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
  engine::Screen _screen;
  engine::Engine _engine;
  std::unique_ptr<engine::PhysicsGroundProbe> _ground;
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
