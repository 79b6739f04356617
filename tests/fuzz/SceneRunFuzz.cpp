// A level scene played: any scene text in place of the Workout level is refused, or loads and runs 600 frames
// on the autopilot in an engine assembled as a headless run of the game is (silent audio, interface, physics,
// rendering systems without a display, in-memory stored settings and games service).
#include <memory>

#include "FuzzSupport.h"
#include "engine/assets/Assets.h"
#include "engine/assets/LoadError.h"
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
#include "game/core/GameData.h"
#include "game/player/Autopilot.h"
#include "game/services/GamesServiceController.h"
#include "game/services/LocalPlatformServices.h"

namespace {
constexpr int kFrames = 600;
constexpr const char* kScene = "Workout";  // a level of the table, so that it starts in direct-start mode
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::BeginInput();
  const std::filesystem::path& dir = fuzz::EmptyScratchDir();
  fuzz::WriteInput(dir / "scenes" / (std::string(kScene) + ".json"), data, size);
  game::GameData::ResetAllForTests();

  game::LocalPlatformServices services({}, "");
  engine::Screen screen;
  engine::Engine engine;
  services.ProvideTo(engine);
  engine.Provide<engine::Accelerometer>(&engine.AddSystem(std::make_unique<game::Autopilot>()));
  engine.AddSystem(std::make_unique<engine::ServicePump>());
  auto& physics = engine.AddSystem(std::make_unique<engine::PhysicsSystem>(engine));
  const std::vector<std::filesystem::path> roots{dir, fuzz::BuiltContent()};
  engine.SetAssets(std::make_unique<engine::Assets>(engine, roots));
  engine::AudioSubsystem::Install(engine, {true, roots});
  engine.assets().LoadLayers();
  engine.Provide<engine::Screen>(&screen);
  engine.AddSystem(std::make_unique<engine::RenderSystem>());
  engine::PhysicsGroundProbe ground(physics);
  engine.Provide<engine::GroundProbe>(&ground);
  engine::ui::UiSystem::Install(engine);
  engine::ui::LocalAdView::Install(engine);
  engine::ui::LocalGamesView::Install(engine);
  game::GamesServiceController::Activate();
  game::GamesServiceController::Authenticate({});

  if (!engine.LoadSceneNow(kScene)) return 0;
  for (int i = 0; i < kFrames && !engine.quitRequested(); ++i) engine.RunFrame(1.0f / 60.0f);
  game::GameData::ResetAllForTests();
  return 0;
}
