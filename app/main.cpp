// tiltscape: the game's executable. Parses the command line, sets up the engine with the content
// folders and stored settings, loads the first scene and hands the loop to a driver.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/CommandLine.h"
#include "app/Display.h"
#include "app/EventLog.h"
#include "app/LevelMap.h"
#include "app/Report.h"
#include "engine/assets/LoadError.h"
#include "engine/core/Log.h"
#include "engine/platform/DesktopDriver.h"
#include "engine/platform/Engine.h"
#include "engine/input/FixedAccelerometer.h"
#include "engine/input/TiltTimeline.h"
#include "engine/platform/HeadlessDriver.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShaderCache.h"
#include "engine/storage/DataDirectory.h"
#include "engine/ui/TapScript.h"
#include "game/core/GameData.h"
#include "game/core/RunAssembly.h"
#include "game/replay/ContentHash.h"
#include "game/replay/ReplayFile.h"
#include "game/replay/ReplayPlayer.h"
#include "game/replay/ReplayRecorder.h"
#include "game/screens/StartScreen.h"
#include "game/services/GamesServiceController.h"
#include "game/services/LocalPlatformServices.h"

namespace {

// The content beside the executable (a build folder), else where `cmake --install` put it relative to the
// installed executable.
std::filesystem::path BuiltInContent(const char* argv0) {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) exe = std::filesystem::absolute(argv0, ec);
  const std::filesystem::path beside = exe.parent_path() / "content";
#ifdef TILTSCAPE_CONTENT_FROM_BINDIR
  if (!std::filesystem::is_directory(beside, ec)) {
    const std::filesystem::path installed = (exe.parent_path() / TILTSCAPE_CONTENT_FROM_BINDIR).lexically_normal();
    if (std::filesystem::is_directory(installed, ec)) return installed;
  }
#endif
  return beside;
}

constexpr int kExitBadStart = 2;

// For scripts that go through every level (bench/levels.sh, scripts/contact-sheets).
void PrintLevelTable() {
  const auto& levels = game::GameData::levelVOs();
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const game::LevelVO& l = levels[i];
    std::printf("%zu\t%s\t%s\t%d\t%d\n", i, l.levelId().c_str(), l.levelName().c_str(), l.startTime(), l.bestTime());
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto options = app::ParseCommandLine(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "tiltscape: %s\n", error.c_str());
    return kExitBadStart;
  }
  if (options->help) {
    std::fputs(app::UsageText(), stdout);
    return 0;
  }
  if (options->version) {
    std::printf("tiltscape %s\n", TILTSCAPE_VERSION);
    return 0;
  }
  if (options->listLevels) {
    PrintLevelTable();
    return 0;
  }
  if (!options->contentDir.empty()) {
    // Without this check a mistyped folder would silently run the built-in content.
    std::error_code ec;
    if (!std::filesystem::is_directory(options->contentDir, ec)) {
      std::fprintf(stderr, "tiltscape: --content '%s' is not a folder%s\n", options->contentDir.c_str(),
                   std::filesystem::exists(options->contentDir, ec) ? "" : " (it does not exist)");
      return kExitBadStart;
    }
  }
  std::optional<engine::TiltTimeline> tilt;
  if (!options->tiltPath.empty()) {
    tilt = engine::TiltTimeline::Load(options->tiltPath, error);
    if (!tilt) {
      std::fprintf(stderr, "tiltscape: %s\n", error.c_str());
      return kExitBadStart;
    }
  }
  std::optional<std::vector<engine::ui::ScriptedTap>> taps;
  if (!options->tapsPath.empty()) {
    taps = engine::ui::LoadTaps(options->tapsPath, &error);
    if (!taps) {
      std::fprintf(stderr, "tiltscape: %s\n", error.c_str());
      return kExitBadStart;
    }
  }

  std::optional<game::Replay> replay;
  if (!options->replayPath.empty()) {
    replay = game::LoadReplay(options->replayPath, error);
    if (!replay) {
      std::fprintf(stderr, "tiltscape: %s\n", error.c_str());
      return kExitBadStart;
    }
  }

  const std::filesystem::path dataDir = engine::OpenDataDirectory(options->dataDir);
  // A headless run opens no browser: it only records the addresses (the report lists them).
  game::LocalPlatformServices services(dataDir, options->headless ? "" : "xdg-open");
  engine::FixedAccelerometer flat;

  game::RunParts parts;
  engine::Engine engine;
  engine.random().Seed(options->seed);
  engine::Accelerometer* steering = nullptr;  // the autopilot
  if (!options->autopilot && tilt) {
    tilt->SetClock(&engine.time());
    steering = &*tilt;
  } else if (!options->autopilot) {
    steering = &flat;
  }
  std::vector<std::filesystem::path> roots;
  if (!options->contentDir.empty()) roots.emplace_back(options->contentDir);
  roots.push_back(BuiltInContent(argv[0]));
  game::ReplayPlayer* player = nullptr;
  if (replay) {
    // Checked before anything starts: on other content the recorded input would steer another level.
    const std::uint64_t content = game::ContentHash(roots);
    if (content != replay->contentHash) {
      std::fprintf(stderr,
                   "tiltscape: replay '%s' was recorded on other content (content hash %016llx; this game's content "
                   "is %016llx): it cannot be played here\n",
                   options->replayPath.c_str(), static_cast<unsigned long long>(replay->contentHash),
                   static_cast<unsigned long long>(content));
      return kExitBadStart;
    }
    // First of the systems: its taps reach the interface in the frame they were recorded in.
    player = &engine.AddSystem(std::make_unique<game::ReplayPlayer>(engine, std::move(*replay), options->replayPath));
    steering = player;
  }
  const auto frameTimes = [&]() -> std::optional<float> { return player ? player->NextFrameTime() : std::nullopt; };
  std::unique_ptr<engine::DesktopDriver> display;
  const auto openDisplay = [&] {
    // The GL driver reads where its shader cache goes when it loads, so before any window or context opens.
    const bool drawsFrames = app::NeedsDisplay(*options) || !options->mapPath.empty();
    if (drawsFrames && !dataDir.empty()) engine::PrepareShaderCache(dataDir / "shader-cache");
    if (!app::NeedsDisplay(*options)) return true;
    display = app::OpenDisplay(engine, *options, dataDir, error, player ? std::function(frameTimes) : nullptr);
    return display != nullptr;
  };
  // Headless runs and maps are silent; otherwise the default device, or silence when it does not open.
  // Every level attempt is kept in replays/ of the data folder; a replay records nothing.
  const std::filesystem::path replays = dataDir.empty() ? std::filesystem::path() : dataDir / "replays";
  const bool silent = options->headless || !options->mapPath.empty();
  const game::RunSetup setup{services, roots, silent, steering, openDisplay, replays, !player};
  try {
    if (!game::AssembleEngine(engine, parts, setup)) {
      std::fprintf(stderr, "tiltscape: %s\n", error.c_str());
      return kExitBadStart;
    }
  } catch (const engine::LoadError& e) {
    engine::LogError(e.what());
    return kExitBadStart;
  }
  if (taps) engine.AddSystem(std::make_unique<engine::ui::TapScript>(std::move(*taps)));

  app::EventLog events(engine, options->events);
  if (!options->mapPath.empty()) return app::WriteLevelMap(engine, *options);
  const std::string scene = player                  ? player->replay().start.level
                            : options->scene.empty() ? game::StartScreen::SCENE
                                                     : options->scene;
  // The start screen activates the games service and signs the player in; a scene started directly signs
  // in here instead, so that its achievements and scores count as they would in a full run.
  if (scene != game::StartScreen::SCENE) {
    game::GamesServiceController::Activate();
    game::GamesServiceController::Authenticate({});
  }
  if (!engine.LoadSceneNow(scene)) {
    std::fprintf(stderr, "tiltscape: cannot start scene '%s'\n", scene.c_str());
    return kExitBadStart;
  }

  if (display) {
#ifdef __EMSCRIPTEN__
    app::RunInPage(engine, *display, *options, [&] { return app::BuildReport(engine, events.counts()).dump(); });
#else
    app::RunDisplay(*display);
#endif
  } else {
    if (auto* render = engine.system<engine::RenderSystem>()) render->SetNeverDraws();
    if (player) engine::RunHeadlessFrames(engine, frameTimes);
    else engine::RunHeadless(engine, options->seconds, options->fps);
  }
  if (player) player->Check();
  if (auto* recorder = engine.system<game::ReplayRecorder>()) recorder->EndRun();

  if (!options->reportPath.empty()) app::WriteReport(app::BuildReport(engine, events.counts()), options->reportPath);
  return engine::LoggedErrors().empty() ? 0 : 1;
}
