#pragma once
// Keeps the services the app provided running, at the start of every frame on the main thread: advances the
// local ad service's clock by the unscaled frame time (a paused game still loads and plays ads), then delivers
// the queued callbacks of the games service and the ad service, so no callback ever runs inside the call that
// caused it.
#include "engine/scene/Subsystem.h"

namespace engine {

class ServicePump final : public Subsystem {
 public:
  void BeginFrame(Scene& engine) override;
};

}  // namespace engine
