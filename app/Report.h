#pragma once
// The JSON report a run writes at exit (see the README for its fields).
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class Engine;
}

namespace app {

nlohmann::json BuildReport(engine::Engine& engine, const std::map<std::string, int>& eventCounts);
// Writes to the file, or to standard output for "-". False (error logged) when the file cannot be written.
bool WriteReport(const nlohmann::json& report, const std::string& path);

}  // namespace app
