/*
 * Checks that LogError adds to the shared error list and LogInfo does not, clearing the list
 * around the test.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

TEST(Log, ErrorsAreKeptForTheReport) {
  engine::ClearLoggedErrors();
  engine::SetVerboseLog(false);
  engine::LogInfo("not kept");
  engine::LogError("kept");
  ASSERT_EQ(engine::LoggedErrors().size(), 1u);
  EXPECT_EQ(engine::LoggedErrors()[0], "kept");
  engine::ClearLoggedErrors();
}
