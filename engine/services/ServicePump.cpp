#include "engine/services/ServicePump.h"

#include "engine/scene/Scene.h"
#include "engine/services/AdService.h"
#include "engine/services/GamesService.h"
#include "engine/services/LocalAdService.h"

namespace engine {

void ServicePump::BeginFrame(Scene& engine) {
  // Before the pump: a video that ends in this frame reports in this frame.
  if (LocalAdService* local = engine.service<LocalAdService>()) local->Update(engine.time().unscaledDeltaTime);
  if (GamesService* games = engine.service<GamesService>()) games->Pump();
  if (AdService* ads = engine.service<AdService>()) ads->Pump();
}

}  // namespace engine
