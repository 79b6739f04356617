/*
 * Checks the file primitives that the storage code builds on: replacing a file through a temporary
 * and a rename, reading with a status, clearing leftover temporaries and moving a file aside. The
 * tests look at the names in a fresh folder as well as at the bytes, since a stray or missing file
 * is as much a failure as wrong contents. Temporaries are named after their target, with a process
 * id and a number at the end, and the cleanup uses that id to tell dead writers from running ones.
 */
#include "engine/storage/AtomicFile.h"

#include <sys/wait.h>
#include <unistd.h>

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
  // Much longer than the next contents, so leftovers of an overwrite in place would show.
  const std::string large(100000, 'a');
  ASSERT_TRUE(WriteFileAtomically(target, large));
  // A reader holding the old file must still see all of it: the new bytes go to a new file that
  // replaces the name, the old file is never rewritten in place.
  std::filesystem::create_hard_link(target, dir / "reader");
  ASSERT_TRUE(WriteFileAtomically(target, "short"));

  const FileReadResult read = ReadWholeFile(target);
  EXPECT_EQ(read.status, FileReadResult::Status::Ok);
  EXPECT_EQ(read.bytes, "short");
  // The hard link still leads to the first file, so its full contents prove that the second write
  // did not touch it.
  EXPECT_EQ(ReadFile(dir / "reader"), large);
  EXPECT_EQ(dir.Names(), (std::set<std::string>{"data.json", "reader"}));
}

TEST(AtomicFile, AFailedWriteLeavesTheTargetAlone) {
  TempDir dir;
  // A folder where the file belongs: the rename fails after the data was written elsewhere.
  const auto target = dir / "data.json";
  // A file cannot be renamed over a folder, so the write gets as far as its last step and fails
  // there.
  std::filesystem::create_directory(target);
  WriteFile(target / "inside", "kept");

  std::string error;
  EXPECT_FALSE(WriteFileAtomically(target, "new", &error));
  EXPECT_NE(error.find("data.json"), std::string::npos) << error;
  EXPECT_EQ(ReadFile(target / "inside"), "kept");
  // The temporary must be cleaned up after a failure too.
  EXPECT_EQ(dir.Names(), (std::set<std::string>{"data.json"}));

  // The error argument may be left out. Here the temporary cannot even be created, as its folder
  // does not exist.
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
  // The new write picks its own temporary name and neither reuses nor removes the stray one.
  EXPECT_EQ(ReadFile(dir / "data.json.tmp-1-0"), "{\"a\": 2, \"b\"");
}

TEST(AtomicFile, RemovingInterruptedWritesTakesOnlyTheTargetsTemporariesOfWritersThatAreGone) {
  TempDir dir;
  const auto target = dir / "data.json";
  ASSERT_TRUE(WriteFileAtomically(target, "{}"));
  // A writer that is gone: a child process that has ended and been reaped.
  const pid_t child = ::fork();
  // _exit ends the child without running destructors or the rest of the tests; otherwise it would
  // delete the folder the parent is still using.
  if (child == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  const std::string gone = std::to_string(child), self = std::to_string(::getpid());
  // The parent of the test process serves as a writer that is still alive.
  const std::string running = std::to_string(::getppid());
  struct Case {
    std::string name;
    bool removed;
  };
  // Only the exact form counts: the target's name, ".tmp-", a positive process id, "-" and a
  // number, with nothing before or after. This process's own id counts as finished because no
  // write is in flight.
  const Case files[] = {
      {"data.json.tmp-" + gone + "-3", true},
      {"data.json.tmp-" + self + "-99", true},  // this process, with no write in flight
      {"data.json.tmp-" + running + "-0", false},
      {"other.json.tmp-" + gone + "-0", false},
      {"xdata.json.tmp-" + gone + "-0", false},
      {"data.json.tmp-" + gone, false},
      {"data.json.tmp-" + gone + "-1.bak", false},
      {"data.json.tmp--1-0", false},
      {"data.json.tmp-0-0", false},
      {"data.json.damaged-1", false},
  };
  for (const Case& file : files) WriteFile(dir / file.name, "x");
  // The folder and the link have names that would qualify for removal, so only their kind can save
  // them.
  std::filesystem::create_directory(dir / ("data.json.tmp-" + gone + "-4"));
  std::filesystem::create_symlink(dir / "data.json", dir / ("data.json.tmp-" + gone + "-5"));

  const std::vector<std::filesystem::path> removed = RemoveInterruptedWrites(target);
  std::set<std::string> left = dir.Names();
  for (const Case& file : files) EXPECT_EQ(left.count(file.name) == 0, file.removed) << file.name;
  // The two removed are the first two cases; the count also rules out an extra file being
  // reported.
  EXPECT_EQ(removed.size(), 2u);
  EXPECT_TRUE(left.count("data.json.tmp-" + gone + "-4")) << "a folder is never removed";
  EXPECT_TRUE(left.count("data.json.tmp-" + gone + "-5")) << "a link is never removed";
  EXPECT_EQ(ReadWholeFile(target).bytes, "{}");
}

TEST(AtomicFile, ReadTellsAMissingFileFromAnUnreadableOne) {
  TempDir dir;
  EXPECT_EQ(ReadWholeFile(dir / "absent").status, FileReadResult::Status::Missing);
  // A folder exists but cannot be read as a file, so it must give Failed with a message and not be
  // taken for absent.
  std::filesystem::create_directory(dir / "folder");
  const FileReadResult folder = ReadWholeFile(dir / "folder");
  EXPECT_EQ(folder.status, FileReadResult::Status::Failed);
  EXPECT_FALSE(folder.error.empty());
}

TEST(AtomicFile, MoveAsideTakesTheFirstFreeNameAndKeepsBytes) {
  TempDir dir;
  const auto file = dir / "settings.json";
  WriteFile(dir / "settings.json.damaged-1", "earlier");
  // The length is given because the bytes include a zero: 1 + 1 + 6 + 1 = 9. Damaged data has to
  // survive byte for byte.
  const std::string bytes("{\0broken\xff", 9);
  WriteFile(file, bytes);

  const std::filesystem::path aside = MoveFileAside(file);
  // Number 1 is taken by an earlier file, which must not be overwritten.
  EXPECT_EQ(aside, dir / "settings.json.damaged-2");
  EXPECT_EQ(ReadFile(aside), bytes);
  EXPECT_EQ(ReadFile(dir / "settings.json.damaged-1"), "earlier");
  EXPECT_FALSE(std::filesystem::exists(file));

  std::string error;
  // The file was moved away above, so a second move has nothing to take and answers with an empty
  // path.
  EXPECT_TRUE(MoveFileAside(file, &error).empty());
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace engine
