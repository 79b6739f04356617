#pragma once
// A social-network client that talks to nobody: it records that it was started and logs it.
#include "engine/services/SocialClient.h"

namespace engine {

class LocalSocialClient final : public SocialClient {
 public:
  void Initialise() override;
  bool IsInitialised() const override { return _initialisedCount > 0; }
  // How many times Initialise was called (the title screen calls it each time it starts).
  int InitialiseCount() const { return _initialisedCount; }

 private:
  int _initialisedCount = 0;
};

}  // namespace engine
