#include "engine/render/ShaderCache.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {
namespace {

bool IsSet(const char* value) { return value && value[0] != '\0'; }

// True when the folder exists and can be written, or its nearest existing ancestor is a folder that can
// (the driver makes the missing ones). Nothing is created here.
bool CanWrite(const std::filesystem::path& folder) {
  if (folder.empty()) return false;
  std::error_code ec;
  std::filesystem::path at = std::filesystem::absolute(folder, ec);
  if (ec) return false;
  while (!std::filesystem::exists(at, ec)) {
    if (ec || !at.has_relative_path()) return false;
    at = at.parent_path();
  }
  return std::filesystem::is_directory(at, ec) && ::access(at.c_str(), W_OK | X_OK) == 0;
}

// The home folder as the driver finds it: the password database first, then $HOME.
const char* HomeFolder() {
  if (const passwd* entry = ::getpwuid(::getuid()); entry && IsSet(entry->pw_dir)) return entry->pw_dir;
  return std::getenv("HOME");
}

}  // namespace

std::filesystem::path DriverShaderCache(const ShaderCacheEnvironment& env) {
  if (IsSet(env.xdgCacheHome)) return std::filesystem::path(env.xdgCacheHome) / "mesa_shader_cache";
  if (IsSet(env.home)) return std::filesystem::path(env.home) / ".cache" / "mesa_shader_cache";
  return {};
}

std::filesystem::path ShaderCacheOverride(const ShaderCacheEnvironment& env, const std::filesystem::path& fallback) {
  if (IsSet(env.cacheDir)) return {};
  if (CanWrite(DriverShaderCache(env)) || !CanWrite(fallback)) return {};
  return fallback;
}

void PrepareShaderCache(const std::filesystem::path& fallback) {
  ShaderCacheEnvironment env;
  env.cacheDir = std::getenv("MESA_SHADER_CACHE_DIR");
  env.xdgCacheHome = std::getenv("XDG_CACHE_HOME");
  env.home = HomeFolder();
  const std::filesystem::path folder = ShaderCacheOverride(env, fallback);
  if (folder.empty()) return;
  ::setenv("MESA_SHADER_CACHE_DIR", folder.c_str(), 1);
  const std::filesystem::path own = DriverShaderCache(env);
  const std::string why = own.empty() ? "has no folder (no home)" : "folder " + own.string() + " cannot be written";
  LogInfo("video: the driver's shader cache " + why + "; shaders are cached in " + folder.string());
}

}  // namespace engine
