/*
 * Appends each call to an in-memory list and echoes it to the log.
 */
#include "engine/services/LocalAnalyticsClient.h"

#include "engine/core/Log.h"

namespace engine {

void LocalAnalyticsClient::Initialise() {
  _initialised = true;
  _records.push_back(Record{"initialise", nullptr});
  LogInfo("Analytics: initialised (local, nothing is sent)");
}

void LocalAnalyticsClient::LogEvent(std::string_view name, const nlohmann::json& parameters) {
  // An early event only draws a warning; it is still recorded.
  if (!_initialised) LogWarning("Analytics: event \"" + std::string(name) + "\" before Initialise");
  _records.push_back(Record{std::string(name), parameters});
  // With the replace handler, invalid UTF-8 in a parameter is substituted instead of making dump
  // throw.
  LogInfo("Analytics: " + std::string(name) +
          (parameters.is_null() ? std::string() : " " + parameters.dump(-1, ' ', false,
                                                                       nlohmann::json::error_handler_t::replace)));
}

}  // namespace engine
