// The rewarded video in the real game loop: from the title the autopilot starts a new game and plays the first
// six levels, and the sixth Continue shows the house clip, which plays to its end and leads on to the next level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../support/HeadlessRun.h"

namespace {

TEST(VideoAdsRun, TheSixthContinueShowsTheVideoAndTheGameGoesOnAfterIt) {
  const auto run = testing_support::RunGame({"--headless", "--autopilot", "--seconds", "150", "--events", "--report", "-"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::vector<std::string> order;  // the video's outcome among the level loads
  for (const std::string& line : run.Lines("event ")) {
    if (line.find(" OnRewardedVideoComplete") != std::string::npos) order.push_back(line.substr(line.find(" O") + 1));
    if (line.find(" OnJustBeforeLoadingLevel") != std::string::npos) order.push_back("load");
  }
  const std::vector<std::string> expected = {"load", "load", "load", "load", "load",
                                             "OnRewardedVideoComplete true", "load"};
  ASSERT_GE(order.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 7), expected);
  const auto report = run.Report();
  EXPECT_EQ(report["ads"]["videosShown"], 1);
  EXPECT_EQ(report["ads"]["videosWatched"], 1);
  EXPECT_TRUE(report["errors"].empty()) << report["errors"];
}

}  // namespace
