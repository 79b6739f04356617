#pragma once
// Process-wide log. Lines go to standard error; errors are also kept for the run's report.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

void LogInfo(std::string_view message);
void LogWarning(std::string_view message);
// An error is something the run must not hide: it is printed, kept, and makes the run exit non-zero.
void LogError(std::string_view message);

// Errors logged since the start (or the last ClearLoggedErrors), oldest first.
const std::vector<std::string>& LoggedErrors();
void ClearLoggedErrors();
// When false, info lines are dropped (tests and quiet runs); warnings and errors always print.
void SetVerboseLog(bool verbose);

}  // namespace engine
