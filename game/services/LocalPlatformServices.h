#pragma once
// The platform services of a run on this machine (stored settings, games service, ads, analytics, social
// client, URL opener), made with the game's own configuration and offered to the engine under their
// interfaces, as the game finds them.
#include <filesystem>
#include <string>

#include "engine/services/LocalAdService.h"
#include "engine/services/LocalAnalyticsClient.h"
#include "engine/services/LocalGamesService.h"
#include "engine/services/LocalSocialClient.h"
#include "engine/services/UrlOpener.h"
#include "engine/storage/Settings.h"

namespace engine {
class Engine;
}

namespace game {

struct LocalPlatformServices {
  // `dataDir` empty: settings and games service in memory only. `urlCommand` empty: addresses are only
  // recorded, no browser is opened.
  LocalPlatformServices(const std::filesystem::path& dataDir, std::string urlCommand);
  LocalPlatformServices(const LocalPlatformServices&) = delete;
  LocalPlatformServices& operator=(const LocalPlatformServices&) = delete;

  // Every service, under each interface the game and the engine look it up by.
  void ProvideTo(engine::Engine& engine);

  engine::Settings settings;
  engine::LocalGamesService games;
  engine::LocalAdService ads;
  engine::LocalAnalyticsClient analytics;
  engine::LocalSocialClient social;
  engine::UrlOpener urls;
};

}  // namespace game
