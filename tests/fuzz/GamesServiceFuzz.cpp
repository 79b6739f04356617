// The local games service's stored data (games-service.json, with the game's achievements and rivals): any
// file is read or moved aside, and what the service then writes reads back the same.
#include <cstdlib>

#include "FuzzSupport.h"
#include "engine/services/LocalGamesService.h"
#include "game/core/GameData.h"
#include "game/services/GamesServiceController.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::BeginInput();
  const std::filesystem::path& dir = fuzz::EmptyScratchDir();
  fuzz::WriteInput(dir / engine::LocalGamesService::FILE_NAME, data, size);
  const engine::LocalGamesServiceConfig config = game::GamesServiceController::LocalServiceConfig();
  nlohmann::json state;
  {
    // Closing the service waits for its last write, which a writer thread makes.
    engine::LocalGamesService games(dir, config);
    games.Activate();
    games.SignIn({});
    games.SubmitScore(game::GameData::LEADERBOARD_ID, 1000, {});
    for (const auto& [id, target] : config.achievementTargets) games.IncrementAchievement(id, 1, {});
    games.Pump();
    state = games.ReportState();
  }

  engine::LocalGamesService reopened(dir, config);
  reopened.Activate();
  reopened.SignIn({});
  if (reopened.ReportState() != state) std::abort();
  return 0;
}
