#include "engine/services/ServicePump.h"

#include "engine/platform/Engine.h"
#include "engine/services/AdService.h"
#include "engine/services/GamesService.h"

namespace engine {

void ServicePump::BeginFrame(Engine& engine) {
  if (GamesService* games = engine.service<GamesService>()) games->Pump();
  if (AdService* ads = engine.service<AdService>()) ads->Pump();
}

}  // namespace engine
