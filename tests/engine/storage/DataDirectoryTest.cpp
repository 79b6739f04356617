/*
 * Checks how the data folder is chosen from plain arguments, and that opening it creates missing
 * parents.
 */
#include "engine/storage/DataDirectory.h"

#include <gtest/gtest.h>

#include "tests/engine/storage/TempDir.h"

namespace engine {
namespace {

TEST(DataDirectory, ResolvesOverrideThenXdgThenHome) {
  struct Case {
    const char* overrideDir;
    const char* xdg;
    const char* home;
    const char* expected;
  };
  // An override is used as it stands, even if relative. The XDG value counts only if absolute, and
  // home is the last resort. With none of them the result is an empty path.
  const Case cases[] = {
      {"/srv/mine", "/xdg", "/home/u", "/srv/mine"},
      {"relative/dir", nullptr, nullptr, "relative/dir"},
      {"", "/xdg", "/home/u", "/xdg/tiltscape"},
      {"", "not/absolute", "/home/u", "/home/u/.local/share/tiltscape"},
      {"", "", "/home/u", "/home/u/.local/share/tiltscape"},
      {"", nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResolveDataDirectory(c.overrideDir, c.xdg, c.home), std::filesystem::path(c.expected))
        << "override '" << c.overrideDir << "'";
  }
}

TEST(DataDirectory, OpenCreatesMissingFolders) {
  testing::TempDir dir;
  const auto wanted = dir / "a" / "b";
  EXPECT_EQ(OpenDataDirectory(wanted.string()), wanted);
  EXPECT_TRUE(std::filesystem::is_directory(wanted));
}

}  // namespace
}  // namespace engine
