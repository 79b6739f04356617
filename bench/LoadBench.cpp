// A level start as the game makes it at launch: the biggest level of the table (the most objects, templates
// expanded) loaded into a freshly set-up engine (physics, silent audio, rendering without a display, the
// interface, the services), so that every template is read and parsed again and the level's persistent
// objects (ball, cameras, interface) are built too, and its first frame run, in which the objects start and
// the physics world gets its bodies and shapes. /audioInit:1 is the whole start; with /audioInit:0 the audio
// manager, which reads the header of every clip once a run, is made in the untimed setup, leaving the cost
// of the level's content alone. Goal: at most 10 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "BuiltContent.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/input/FixedAccelerometer.h"
#include "engine/platform/Engine.h"
#include "game/audio/AudioManager.h"
#include "game/core/GameData.h"
#include "game/core/RunAssembly.h"
#include "game/services/LocalPlatformServices.h"

namespace {

constexpr double kGoalMs = 10.0;

// The engine of a headless run, before its first scene.
struct Launch {
  game::LocalPlatformServices services{{}, ""};
  engine::FixedAccelerometer flat;
  game::RunParts parts;  // outlives the engine, as the app's does
  engine::Engine engine;

  explicit Launch(bool audioManager) {
    game::GameData::ResetAllForTests();
    game::AssembleEngine(engine, parts, {services, {bench::BuiltContent()}, true, &flat});
    if (audioManager) game::AudioManager::Instance();
  }
};

// The level of the table whose scene builds the most objects.
std::string BiggestLevel() {
  Launch launch(false);
  std::string biggest;
  std::size_t most = 0;
  for (const game::LevelVO& level : game::GameData::levelVOs()) {
    const std::size_t objects = launch.engine.assets().BuildScene(level.levelId()).size();
    if (objects > most) {
      most = objects;
      biggest = level.levelId();
    }
  }
  return biggest;
}

void BM_BiggestLevelStart(benchmark::State& state) {
  engine::SetVerboseLog(false);
  const bool audioInitTimed = state.range(0) != 0;
  const std::string level = BiggestLevel();
  std::unique_ptr<Launch> launch;
  std::size_t objects = 0;
  for (auto _ : state) {
    state.PauseTiming();
    launch.reset();
    launch = std::make_unique<Launch>(!audioInitTimed);
    state.ResumeTiming();
    if (!launch->engine.LoadSceneNow(level)) {
      const std::string why = engine::LoggedErrors().empty() ? std::string() : ": " + engine::LoggedErrors().back();
      state.SkipWithError(("the level " + level + " could not be loaded" + why).c_str());
      break;
    }
    launch->engine.RunFrame(1.0f / 60.0f);
    objects = launch->engine.objects().size();
  }
  launch.reset();
  state.SetLabel(level + ", " + std::to_string(objects) + " objects; goal at most " +
                 std::to_string(static_cast<int>(kGoalMs)) + " ms");
}
BENCHMARK(BM_BiggestLevelStart)->ArgName("audioInit")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
