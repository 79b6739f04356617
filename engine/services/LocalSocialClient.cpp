/*
 * Counts each start and logs it; the count makes IsInitialised true.
 */
#include "engine/services/LocalSocialClient.h"

#include "engine/core/Log.h"

namespace engine {

void LocalSocialClient::Initialise() {
  ++_initialisedCount;
  LogInfo("Social: initialised (local, nothing is sent)");
}

}  // namespace engine
