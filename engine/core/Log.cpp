/*
 * Writes tagged lines to standard error and keeps each error's text in a process-wide list.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {
namespace {
// Built on first use, so errors logged during static initialisation find the list constructed.
std::vector<std::string>& Errors() {
  static std::vector<std::string> errors;
  return errors;
}
bool g_verbose = true;

void Print(const char* tag, std::string_view message) {
  // The view's length bounds the output, since its text need not end in a null.
  std::fprintf(stderr, "[%s] %.*s\n", tag, static_cast<int>(message.size()), message.data());
}
}  // namespace

void LogInfo(std::string_view message) {
  if (g_verbose) Print("info", message);
}
void LogWarning(std::string_view message) { Print("warn", message); }
void LogError(std::string_view message) {
  Print("error", message);
  Errors().emplace_back(message);
}
const std::vector<std::string>& LoggedErrors() { return Errors(); }
void ClearLoggedErrors() { Errors().clear(); }
void SetVerboseLog(bool verbose) { g_verbose = verbose; }

}  // namespace engine
