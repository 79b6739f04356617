#pragma once
// Delivers the queued callbacks of the services the app provided (games service, ad service) at the start
// of every frame, on the main thread, so no callback ever runs inside the call that caused it.
#include "engine/platform/Subsystem.h"

namespace engine {

class ServicePump final : public Subsystem {
 public:
  void BeginFrame(Engine& engine) override;
};

}  // namespace engine
