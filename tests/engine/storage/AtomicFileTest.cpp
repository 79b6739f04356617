#include "engine/storage/AtomicFile.h"

#include <gtest/gtest.h>

#include "tests/engine/storage/TempDir.h"

namespace engine {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

TEST(AtomicFile, WriteReplacesTheWholeFileAndLeavesNoTemporaryBehind) {
  TempDir dir;
  const auto target = dir / "data.json";
  const std::string large(100000, 'a');
  ASSERT_TRUE(WriteFileAtomically(target, large));
  // A reader holding the old file must still see all of it: the new bytes go to a new file that
  // replaces the name, the old file is never rewritten in place.
  std::filesystem::create_hard_link(target, dir / "reader");
  ASSERT_TRUE(WriteFileAtomically(target, "short"));

  const FileReadResult read = ReadWholeFile(target);
  EXPECT_EQ(read.status, FileReadResult::Status::Ok);
  EXPECT_EQ(read.bytes, "short");
  EXPECT_EQ(ReadFile(dir / "reader"), large);
  EXPECT_EQ(dir.Names(), (std::set<std::string>{"data.json", "reader"}));
}

TEST(AtomicFile, AFailedWriteLeavesTheTargetAlone) {
  TempDir dir;
  // A folder where the file belongs: the rename fails after the data was written elsewhere.
  const auto target = dir / "data.json";
  std::filesystem::create_directory(target);
  WriteFile(target / "inside", "kept");

  std::string error;
  EXPECT_FALSE(WriteFileAtomically(target, "new", &error));
  EXPECT_NE(error.find("data.json"), std::string::npos) << error;
  EXPECT_EQ(ReadFile(target / "inside"), "kept");
  EXPECT_EQ(dir.Names(), (std::set<std::string>{"data.json"}));

  EXPECT_FALSE(WriteFileAtomically(dir / "no-such-folder" / "data.json", "new"));
}

TEST(AtomicFile, AStrayTemporaryFromACrashedWriteDoesNotDisturbTheTarget) {
  TempDir dir;
  const auto target = dir / "data.json";
  ASSERT_TRUE(WriteFileAtomically(target, "{\"a\": 1}"));
  // What a crash between write and rename leaves: a half-written temporary beside the target.
  WriteFile(dir / "data.json.tmp-1-0", "{\"a\": 2, \"b\"");

  EXPECT_EQ(ReadWholeFile(target).bytes, "{\"a\": 1}");
  ASSERT_TRUE(WriteFileAtomically(target, "{\"a\": 3}"));
  EXPECT_EQ(ReadWholeFile(target).bytes, "{\"a\": 3}");
  EXPECT_EQ(ReadFile(dir / "data.json.tmp-1-0"), "{\"a\": 2, \"b\"");
}

TEST(AtomicFile, ReadTellsAMissingFileFromAnUnreadableOne) {
  TempDir dir;
  EXPECT_EQ(ReadWholeFile(dir / "absent").status, FileReadResult::Status::Missing);
  std::filesystem::create_directory(dir / "folder");
  const FileReadResult folder = ReadWholeFile(dir / "folder");
  EXPECT_EQ(folder.status, FileReadResult::Status::Failed);
  EXPECT_FALSE(folder.error.empty());
}

TEST(AtomicFile, MoveAsideTakesTheFirstFreeNameAndKeepsBytes) {
  TempDir dir;
  const auto file = dir / "settings.json";
  WriteFile(dir / "settings.json.damaged-1", "earlier");
  const std::string bytes("{\0broken\xff", 9);
  WriteFile(file, bytes);

  const std::filesystem::path aside = MoveFileAside(file);
  EXPECT_EQ(aside, dir / "settings.json.damaged-2");
  EXPECT_EQ(ReadFile(aside), bytes);
  EXPECT_EQ(ReadFile(dir / "settings.json.damaged-1"), "earlier");
  EXPECT_FALSE(std::filesystem::exists(file));

  std::string error;
  EXPECT_TRUE(MoveFileAside(file, &error).empty());
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace engine
