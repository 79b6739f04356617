#pragma once
// An analytics client: the game starts it and reports named events to it.
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class AnalyticsClient {
 public:
  virtual ~AnalyticsClient() = default;
  virtual void Initialise() = 0;
  virtual bool IsInitialised() const = 0;
  // Records an event with optional parameters (an object, or null).
  virtual void LogEvent(std::string_view name, const nlohmann::json& parameters) = 0;
};

}  // namespace engine
