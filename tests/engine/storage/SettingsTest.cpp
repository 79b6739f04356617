/*
 * Checks the integer settings store, which keeps its values in memory and writes the whole set to
 * one JSON file on each real change. Tests reopen the same folder with a second Settings object to
 * see what reached the disk. A file that cannot be used is moved aside and reported once, and the
 * store starts empty, so the next write cannot destroy the old bytes. The error log is cleared
 * around each test because several of them count its entries.
 */
#include "engine/storage/Settings.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/storage/TempDir.h"

namespace engine {
namespace {

using testing::ReadFile;
using testing::WriteFile;

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearLoggedErrors();
    SetVerboseLog(false);
  }
  void TearDown() override { ClearLoggedErrors(); }

  testing::TempDir dir;
};

TEST_F(SettingsTest, AbsentKeysReadZeroAndWritesPersistAcrossReopen) {
  {
    Settings settings(dir.Path());
    EXPECT_EQ(settings.Get("gyrolundo_lives"), 0);
    EXPECT_FALSE(settings.Has("gyrolundo_lives"));
    settings.Set("gyrolundo_lives", 7);
    settings.Set("gyrolundo_score", -12);
    // Zero is also what an absent key reads as, so only Has can tell this stored value from a
    // missing one.
    settings.Set("gyrolundo_lastlevelind", 0);
    settings.Delete("gyrolundo_score");
    EXPECT_TRUE(settings.Has("gyrolundo_lastlevelind"));
  }
  Settings reopened(dir.Path());
  EXPECT_EQ(reopened.Get("gyrolundo_lives"), 7);
  EXPECT_FALSE(reopened.Has("gyrolundo_score"));
  EXPECT_TRUE(reopened.Has("gyrolundo_lastlevelind"));
  EXPECT_EQ(reopened.ToJson(), (nlohmann::json{{"gyrolundo_lives", 7}, {"gyrolundo_lastlevelind", 0}}));
  EXPECT_TRUE(LoggedErrors().empty());
}

TEST_F(SettingsTest, EachWriteIsOnDiskBeforeItReturns) {
  Settings settings(dir.Path());
  settings.Set("a", 1);
  // The file is read while the object is still alive, so a store that saved only on destruction
  // would fail here.
  EXPECT_EQ(nlohmann::json::parse(ReadFile(dir / Settings::FILE_NAME)), (nlohmann::json{{"a", 1}}));
  settings.Delete("a");
  EXPECT_EQ(nlohmann::json::parse(ReadFile(dir / Settings::FILE_NAME)), nlohmann::json::object());
  EXPECT_EQ(dir.Names(), (std::set<std::string>{Settings::FILE_NAME}));
}

TEST_F(SettingsTest, SetManyAndDeleteManyChangeSeveralKeysInOneWriteAndSkipTheDiskWhenNothingChanges) {
  const auto file = dir / Settings::FILE_NAME;
  // Every write makes a new file under the name: a second name for the old one shows whether it was replaced.
  auto replaced = [&](auto change) {
    // Drops the link of the previous round; on the first round there is none, and remove just
    // returns false.
    std::filesystem::remove(dir / "held");
    std::filesystem::create_hard_link(file, dir / "held");
    change();
    // The two names lead to the same file as long as nothing was written. A write puts a new file
    // under the main name and leaves "held" on the old one.
    return !std::filesystem::equivalent(file, dir / "held");
  };
  Settings settings(dir.Path());
  // This first write creates the file, which must exist before it can be linked.
  settings.Set("kept", 1);
  EXPECT_TRUE(replaced([&] { settings.SetMany({{"a", 1}, {"b", 2}, {"kept", 1}}); }));
  EXPECT_EQ(nlohmann::json::parse(ReadFile(file)), (nlohmann::json{{"a", 1}, {"b", 2}, {"kept", 1}}));
  // Both keys already hold these values, so there is nothing to save.
  EXPECT_FALSE(replaced([&] { settings.SetMany({{"a", 1}, {"b", 2}}); }));
  EXPECT_FALSE(replaced([&] { settings.DeleteMany({"absent", "missing"}); }));
  // One absent key among real ones neither blocks the others nor counts as an error.
  EXPECT_TRUE(replaced([&] { settings.DeleteMany({"a", "absent", "b"}); }));
  EXPECT_EQ(nlohmann::json::parse(ReadFile(file)), (nlohmann::json{{"kept", 1}}));
  EXPECT_EQ(Settings(dir.Path()).All(), (Settings::Values{{"kept", 1}}));
  EXPECT_TRUE(LoggedErrors().empty());
}

TEST_F(SettingsTest, AStrayTemporaryFileDoesNotReplaceTheSettings) {
  Settings(dir.Path()).Set("a", 1);
  // The value 9 would show up below if the half-written file were picked up.
  WriteFile(dir / "settings.json.tmp-4242-0", "{\"a\": 9");
  EXPECT_EQ(Settings(dir.Path()).Get("a"), 1);
  EXPECT_TRUE(LoggedErrors().empty());
}

TEST_F(SettingsTest, ADamagedFileIsKeptAsideReportedAndNeverOverwritten) {
  const char* cases[] = {
      "{\"gyrolundo_lives\": 3,",              // cut short
      "[1, 2, 3]",                             // not an object
      "{\"gyrolundo_lives\": \"3\"}",          // text where an integer belongs
      "{\"gyrolundo_lives\": 2.5}",            // not an integer
      "{\"gyrolundo_lives\": 4294967296}",     // beyond 32 bits
      "{\"a\": 1, \"b\": {\"nested\": true}}",  // one good value does not save the file
  };
  int damaged = 0;
  for (const char* bytes : cases) {
    SCOPED_TRACE(bytes);
    ClearLoggedErrors();
    // Replaces the good file that the previous case left behind with its own Set.
    WriteFile(dir / Settings::FILE_NAME, bytes);
    ++damaged;
    const auto aside = dir / ("settings.json.damaged-" + std::to_string(damaged));

    Settings settings(dir.Path());
    EXPECT_TRUE(settings.All().empty());
    EXPECT_EQ(settings.Get("gyrolundo_lives"), 0);
    // One report per damaged file, and it must name both the original path and the place it was
    // moved to.
    ASSERT_EQ(LoggedErrors().size(), 1u);
    const std::string& error = LoggedErrors()[0];
    EXPECT_NE(error.find((dir / Settings::FILE_NAME).string()), std::string::npos) << error;
    EXPECT_NE(error.find(aside.string()), std::string::npos) << error;

    // Writes a new settings file under the normal name; the damaged copy must keep its bytes, and
    // the new value must be readable on reopening.
    settings.Set("gyrolundo_lives", 5);
    EXPECT_EQ(ReadFile(aside), bytes);
    EXPECT_EQ(Settings(dir.Path()).Get("gyrolundo_lives"), 5);
  }
  // Every damaged file is still there under its own name.
  for (int n = 1; n <= damaged; ++n) {
    // The file numbers start at 1 and the array at 0.
    EXPECT_EQ(ReadFile(dir / ("settings.json.damaged-" + std::to_string(n))), cases[n - 1]);
  }
}

TEST_F(SettingsTest, TheReportSaysWhatIsWrongAndWhere) {
  // The line break puts the broken word "tru" on the second line, which the message has to name.
  WriteFile(dir / Settings::FILE_NAME, "{\"lives\": 1,\n \"score\": tru}");
  Settings settings(dir.Path());
  ASSERT_EQ(LoggedErrors().size(), 1u);
  EXPECT_NE(LoggedErrors()[0].find("line 2"), std::string::npos) << LoggedErrors()[0];

  ClearLoggedErrors();
  // This one is valid JSON with the wrong type, so the message has to name the key and the kind of
  // value found instead of a line.
  WriteFile(dir / Settings::FILE_NAME, "{\"lives\": \"many\"}");
  Settings typed(dir.Path());
  ASSERT_EQ(LoggedErrors().size(), 1u);
  EXPECT_NE(LoggedErrors()[0].find("\"lives\""), std::string::npos) << LoggedErrors()[0];
  EXPECT_NE(LoggedErrors()[0].find("a string"), std::string::npos) << LoggedErrors()[0];
}

TEST_F(SettingsTest, WithoutADataDirectoryValuesLiveInMemory) {
  // Braces are needed: with round brackets this would declare a function instead of an object.
  Settings settings{std::filesystem::path()};
  settings.Set("a", 3);
  EXPECT_EQ(settings.Get("a"), 3);
  EXPECT_FALSE(settings.IsPersistent());
  EXPECT_TRUE(LoggedErrors().empty());
}

}  // namespace
}  // namespace engine
