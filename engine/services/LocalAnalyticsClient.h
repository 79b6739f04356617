#pragma once
// Analytics that never leave the machine: calls are kept in memory (for the report and tests) and
// written to the info log.
#include <string>
#include <vector>

#include "engine/services/AnalyticsClient.h"

namespace engine {

class LocalAnalyticsClient final : public AnalyticsClient {
 public:
  struct Record {
    std::string name;
    nlohmann::json parameters;
  };

  void Initialise() override;
  bool IsInitialised() const override { return _initialised; }
  void LogEvent(std::string_view name, const nlohmann::json& parameters) override;

  // Everything recorded, oldest first; Initialise is recorded as "initialise".
  const std::vector<Record>& Records() const { return _records; }

 private:
  bool _initialised = false;
  std::vector<Record> _records;
};

}  // namespace engine
