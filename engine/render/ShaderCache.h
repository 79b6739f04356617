#pragma once
// The GL driver's on-disk shader cache. Mesa keeps compiled shaders there (on the llvmpipe software
// renderer also the machine code of each shader variant); without it every launch compiles them again and
// the first frame comes about half a second later. Mesa puts the cache under $XDG_CACHE_HOME or ~/.cache
// and quietly runs without one when that folder cannot be written (a read-only home), so the game then
// gives the driver a folder of its own.
#include <filesystem>

namespace engine {

// What the driver reads to place its cache; null for unset variables.
struct ShaderCacheEnvironment {
  const char* cacheDir = nullptr;  // MESA_SHADER_CACHE_DIR: the player's own choice
  const char* xdgCacheHome = nullptr;
  const char* home = nullptr;  // the user's home folder
};

// The folder the driver uses by itself: $XDG_CACHE_HOME/mesa_shader_cache, else
// <home>/.cache/mesa_shader_cache; empty when neither is known.
std::filesystem::path DriverShaderCache(const ShaderCacheEnvironment& env);

// The folder to point the driver's cache at instead of its own: `fallback` when the driver's folder cannot
// be written (nor made) and `fallback` can. Empty when the driver's own will do, when the player chose a
// folder, or when `fallback` cannot be written either.
std::filesystem::path ShaderCacheOverride(const ShaderCacheEnvironment& env, const std::filesystem::path& fallback);

// Applies ShaderCacheOverride to this process's environment, with `fallback` under the game's data folder.
// Call before the first window or GL context opens (the driver reads the variables when it loads). Never
// fails: without a writable folder the driver runs uncached, as it would anyway.
void PrepareShaderCache(const std::filesystem::path& fallback);

}  // namespace engine
