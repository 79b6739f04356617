/*
 * Checks how the shader cache folder is worked out from environment values that each test fills in
 * by hand, so the real environment plays no part. One table pins which folder is taken as the
 * driver's. The fixture then sets up a path that cannot be created and checks when the cache moves
 * to a fallback; an empty path as the answer means it stays where the driver puts it.
 */
#include "engine/render/ShaderCache.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/engine/storage/TempDir.h"

namespace engine {
namespace {

TEST(ShaderCache, DriverFolderIsXdgCacheThenHome) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  // An empty XDG_CACHE_HOME must count as unset, and with neither variable the answer is an empty
  // path.
  const Case cases[] = {
      {"/xdg", "/home/u", "/xdg/mesa_shader_cache"},
      {"", "/home/u", "/home/u/.cache/mesa_shader_cache"},
      {nullptr, "/home/u", "/home/u/.cache/mesa_shader_cache"},
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    ShaderCacheEnvironment env;
    env.xdgCacheHome = c.xdg;
    env.home = c.home;
    EXPECT_EQ(DriverShaderCache(env), std::filesystem::path(c.expected)) << "XDG_CACHE_HOME '" << (c.xdg ? c.xdg : "unset")
                                                                        << "'";
  }
}

// A folder that nobody can make, root included: its parent is a plain file.
class ShaderCacheOverrideTest : public ::testing::Test {
 protected:
  void SetUp() override { std::ofstream(dir / "file") << "in the way"; }
  testing::TempDir dir;
  // Built from `dir`, so `dir` has to stay declared above it.
  const std::filesystem::path blocked = dir / "file" / "cache";
  const std::filesystem::path fallback = dir / "data" / "shader-cache";
};

TEST_F(ShaderCacheOverrideTest, MovesTheCacheOnlyWhenTheDriversFolderCannotBeWritten) {
  std::filesystem::create_directories(dir / "data");
  // These strings own the text that the table's pointers refer to, so they must outlive the loop.
  const std::string missing = (dir / "home-not-made-yet").string();
  const std::string blockedText = blocked.string();
  const std::string writable = dir.Path().string();
  struct Case {
    const char* what;
    const char* cacheDir;
    const char* xdg;
    const char* home;
    bool moved;
  };
  // In the last row both folders are blocked, yet nothing moves: an explicit choice wins even when
  // it cannot be written.
  const Case cases[] = {
      {"the driver's folder can be written", nullptr, nullptr, writable.c_str(), false},
      {"the driver makes its missing folders", nullptr, missing.c_str(), nullptr, false},
      {"XDG_CACHE_HOME cannot be made", nullptr, blockedText.c_str(), writable.c_str(), true},
      {"the home cannot be written", nullptr, nullptr, blockedText.c_str(), true},
      {"no home at all", nullptr, nullptr, nullptr, true},
      {"the player chose the folder", blockedText.c_str(), blockedText.c_str(), nullptr, false},
  };
  for (const Case& c : cases) {
    ShaderCacheEnvironment env;
    env.cacheDir = c.cacheDir;
    env.xdgCacheHome = c.xdg;
    env.home = c.home;
    EXPECT_EQ(ShaderCacheOverride(env, fallback), c.moved ? fallback : std::filesystem::path()) << c.what;
  }
  EXPECT_FALSE(std::filesystem::exists(missing)) << "deciding creates nothing";
}

TEST_F(ShaderCacheOverrideTest, StaysWithTheDriverWhenTheFallbackCannotBeWrittenEither) {
  ShaderCacheEnvironment env;
  env.home = blocked.c_str();
  EXPECT_EQ(ShaderCacheOverride(env, dir / "file" / "shader-cache"), std::filesystem::path());
}

}  // namespace
}  // namespace engine
