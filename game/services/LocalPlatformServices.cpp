#include "game/services/LocalPlatformServices.h"

#include <utility>

#include "engine/platform/Engine.h"
#include "game/services/GamesServiceController.h"
#include "game/services/VideoAdsController.h"

namespace game {

LocalPlatformServices::LocalPlatformServices(const std::filesystem::path& dataDir, std::string urlCommand)
    : settings(dataDir),
      games(dataDir, GamesServiceController::LocalServiceConfig()),
      ads(VideoAdsController::LocalServiceConfig()),
      urls(std::move(urlCommand)) {}

void LocalPlatformServices::ProvideTo(engine::Engine& engine) {
  engine.Provide<engine::Settings>(&settings);
  engine.Provide<engine::GamesService>(&games);
  engine.Provide<engine::LocalGamesService>(&games);
  engine.Provide<engine::UrlOpener>(&urls);
  engine.Provide<engine::AnalyticsClient>(&analytics);
  engine.Provide<engine::SocialClient>(&social);
  // The game calls the ad service; the service pump advances the local one and its view draws it.
  engine.Provide<engine::AdService>(&ads);
  engine.Provide<engine::LocalAdService>(&ads);
}

}  // namespace game
