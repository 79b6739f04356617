// Headless runs of the house-ads scene: the report's ads field and the log follow what the player did with the
// rewarded video.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "../support/HeadlessRun.h"

namespace {

// Each case runs the game on its own with a tap script written to a new temporary directory, then
// judges it by two outputs: the JSON report for the counts and the captured error text for the log
// line. The cases differ in whether the close button is tapped at 3.0 s, which moves the single
// video from the watched count to the closed-early count.
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(ReportAds, CountsTheBannerAndHowTheVideoEnded) {
  struct Case {
    const char* name;
    const char* taps;  // the video comes up at 1.5 s and plays for 5 s
    int watched, closedEarly;
    const char* logLine;
  };
  const Case cases[] = {
      {"played to the end", "[]", 1, 0, "Rewarded video watched!"},
      {"closed early", R"([{"t": 3.0, "button": "BtnCloseVideo"}])", 0, 1, "Rewarded video skipped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string taps = testing_support::MakeTempDir() + "/taps.json";
    std::ofstream(taps) << c.taps;
    // Eight seconds outlast the video, which runs from 1.5 s to 6.5 s when nobody closes it.
    const auto run = testing_support::RunGame({"--headless", "--scene", "HouseAds", "--content",
                                               testing_support::FixturePath("content"), "--seconds", "8", "--taps",
                                               taps, "--report", "-"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto report = run.Report();
    // The report is const, and reading a missing key of a const json with [] is undefined, so the
    // test stops here instead.
    ASSERT_TRUE(report.contains("ads")) << report.dump(2);
    EXPECT_EQ(report["ads"], (nlohmann::json{{"bannerShown", true},
                                             {"videosShown", 1},
                                             {"videosWatched", c.watched},
                                             {"videosClosedEarly", c.closedEarly}}));
    // Expected in both cases: closing the video early still raises the completion event once.
    EXPECT_EQ(report["events"].value("OnRewardedVideoComplete", 0), 1);
    EXPECT_TRUE(Has(run.err, c.logLine)) << run.err;
    EXPECT_TRUE(report["errors"].empty()) << report["errors"];
  }
}

}  // namespace
