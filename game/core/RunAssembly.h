#pragma once
// The engine as a run of the game assembles it, in this order: the stored settings and games service, the
// player's settings put in effect (PlayerSettingsSystem, the tilt rule), the steering (the autopilot, or the
// tilt given), the attempts' recorder, the service pump, the level check, physics, the content folders and
// their layers, audio, rendering (a phone-shaped screen until a display provides its own, and the physics
// ground probe of shadows), then the interface with its local ad and games views. The executable and the
// benches set their runs up through it, so that what they measure is what the game runs.
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/platform/Screen.h"
#include "engine/render/PhysicsGroundProbe.h"

namespace engine {
class Accelerometer;
class Engine;
}  // namespace engine

namespace game {

struct LocalPlatformServices;

struct RunSetup {
  LocalPlatformServices& services;
  // Searched in order: a content folder given on the command line first, then the built content.
  std::vector<std::filesystem::path> contentRoots;
  // No audio device (headless runs, maps, benches); otherwise the default device, or silence.
  bool silent = true;
  // The tilt the player gives; null: the autopilot steers.
  engine::Accelerometer* tilt = nullptr;
  // Called with rendering in place, before the interface (which lays out on the screen a display
  // provides): the executable opens its window here. Returning false stops the assembly.
  std::function<bool()> beforeInterface;
  // Every level attempt is recorded (game/replay/ReplayRecorder.h) and kept in this folder; empty: recorded and
  // dropped.
  std::filesystem::path replays;
  // False in a replay's run: playing an attempt back is no attempt of its own.
  bool record = true;
};

// What the assembled engine uses as long as it runs: declare it before the engine, so that it outlives it.
struct RunParts {
  engine::Screen screen;
  std::unique_ptr<engine::PhysicsGroundProbe> ground;
};

// Assembles `engine` (fresh, before its first scene). Throws engine::LoadError when the content's layers
// cannot be read; false when beforeInterface stopped it.
bool AssembleEngine(engine::Engine& engine, RunParts& parts, const RunSetup& setup);

}  // namespace game
