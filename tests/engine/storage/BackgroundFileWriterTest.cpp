/*
 * Checks a writer that takes contents by Write and stores them in one file away from the caller.
 * The result comes back through Wait, which blocks, or TakeOutcome, which does not; whichever
 * takes an outcome first uses it up.
 */
#include "engine/storage/BackgroundFileWriter.h"

#include <gtest/gtest.h>

#include "tests/engine/storage/TempDir.h"

namespace engine {
namespace {

TEST(BackgroundFileWriterTest, WaitReturnsWithTheNewestContentsInTheFile) {
  testing::TempDir dir;
  BackgroundFileWriter writer(dir / "state.json");
  std::string error;
  EXPECT_TRUE(writer.Wait(&error)) << "nothing handed over: nothing to fail";
  // Only the last contents are promised to be in the file after Wait; the test does not ask
  // whether the earlier ones were ever written.
  for (int i = 0; i < 50; ++i) writer.Write("contents " + std::to_string(i));
  EXPECT_TRUE(writer.Wait(&error)) << error;
  EXPECT_EQ(testing::ReadFile(dir / "state.json"), "contents 49");
  EXPECT_EQ(dir.Names(), (std::set<std::string>{"state.json"})) << "no temporary file is left behind";
  EXPECT_EQ(writer.TakeOutcome(&error), std::nullopt) << "Wait took the outcome";
}

TEST(BackgroundFileWriterTest, AFailedWriteIsReportedOnceAndTheNextOneClearsIt) {
  testing::TempDir dir;
  const std::filesystem::path folder = dir / "gone";
  std::filesystem::create_directory(folder);
  BackgroundFileWriter writer(folder / "state.json");
  // The folder goes after the writer is built, so it is the write that fails and not the
  // constructor.
  std::filesystem::remove(folder);
  writer.Write("lost");
  std::string error;
  EXPECT_FALSE(writer.Wait(&error));
  EXPECT_NE(error.find((folder / "state.json").string()), std::string::npos) << error;

  std::filesystem::create_directory(folder);
  writer.Write("kept");
  // Empty means there is no outcome to tell yet, so the loop polls until the write is done.
  std::optional<bool> outcome;
  while (!(outcome = writer.TakeOutcome(&error))) std::this_thread::yield();
  EXPECT_TRUE(*outcome);
  EXPECT_EQ(writer.TakeOutcome(&error), std::nullopt) << "each outcome is told once";
  EXPECT_EQ(testing::ReadFile(folder / "state.json"), "kept");
}

TEST(BackgroundFileWriterTest, DestructionFinishesWhatWasHandedOver) {
  testing::TempDir dir;
  {
    // No Wait here: leaving the block runs the destructor, which must finish the pending write
    // before the file is read.
    BackgroundFileWriter writer(dir / "state.json");
    writer.Write("first");
    writer.Write("last");
  }
  EXPECT_EQ(testing::ReadFile(dir / "state.json"), "last");
}

}  // namespace
}  // namespace engine
