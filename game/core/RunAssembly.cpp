/*
 * Builds a run's engine step by step, where later steps rely on earlier ones. Services come first
 * because the settings are loaded from their store, and physics comes before the ground probe that
 * refers to it. The engine receives plain pointers to the screen and the probe, while `parts`
 * holds the objects themselves.
 */
#include "game/core/RunAssembly.h"

#include "engine/assets/Assets.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/Engine.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/ServicePump.h"
#include "engine/ui/LocalAdView.h"
#include "engine/ui/LocalGamesView.h"
#include "engine/ui/UiSystem.h"
#include "game/core/LevelSceneCheck.h"
#include "game/core/PlayerSettings.h"
#include "game/core/PlayerSettingsSystem.h"
#include "game/player/Autopilot.h"
#include "game/player/TiltRule.h"
#include "game/replay/ReplayRecorder.h"
#include "game/services/LocalPlatformServices.h"

namespace game {

bool AssembleEngine(engine::Engine& engine, RunParts& parts, const RunSetup& setup) {
  setup.services.ProvideTo(engine);
  // Must precede the PlayerSettingsSystem: its constructor reads the keys at once and only then
  // starts listening, so it would miss the values Load tells.
  PlayerSettings::Instance().Load(&setup.services.settings);
  TiltRule::FollowPlayerSettings();
  engine.AddSystem(std::make_unique<PlayerSettingsSystem>(engine));
  // Exactly one source of tilt is provided. The autopilot is added as a system too, and the
  // address provided is that of the added instance.
  if (setup.tilt) engine.Provide<engine::Accelerometer>(setup.tilt);
  else engine.Provide<engine::Accelerometer>(&engine.AddSystem(std::make_unique<Autopilot>()));
  // The autopilot steers the physics: the player's sensitivity and inversion must not bend its route.
  TiltRule::Hold(setup.tilt ? std::nullopt : std::optional<TiltRule>(TiltRule{}));
  if (setup.record) engine.AddSystem(std::make_unique<ReplayRecorder>(engine, setup.replays, setup.contentRoots));
  engine.AddSystem(std::make_unique<engine::ServicePump>());
  engine.AddSystem(std::make_unique<LevelSceneCheck>());
  auto& physics = engine.AddSystem(std::make_unique<engine::PhysicsSystem>(engine));
  engine.SetAssets(std::make_unique<engine::Assets>(engine, setup.contentRoots));
  engine::AudioSubsystem::Install(engine, {setup.silent, setup.contentRoots});
  // Needs the Assets set just above.
  engine.assets().LoadLayers();

  // The render system is there in headless runs too: it reports visibility.
  engine.Provide<engine::Screen>(&parts.screen);
  engine.AddSystem(std::make_unique<engine::RenderSystem>());
  parts.ground = std::make_unique<engine::PhysicsGroundProbe>(physics);
  engine.Provide<engine::GroundProbe>(parts.ground.get());
  // An empty callback counts as consent. When it returns false, everything added so far stays in
  // the engine, but no interface is installed.
  if (setup.beforeInterface && !setup.beforeInterface()) return false;

  engine::ui::UiSystem::Install(engine);
  engine::ui::LocalAdView::Install(engine);
  engine::ui::LocalGamesView::Install(engine);
  return true;
}

}  // namespace game
