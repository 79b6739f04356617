// A headless run of the widget gallery, driven by scripted taps.
#include <gtest/gtest.h>

#include <fstream>

#include "../../support/HeadlessRun.h"

namespace {

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(WidgetGallery, ScriptedTapsClickShownButtonsAndSayWhyOthersDidNothing) {
  const std::string dir = testing_support::MakeTempDir();
  const std::string taps = dir + "/taps.json";
  std::ofstream(taps) << R"([
    {"t": 0.2, "button": "Play"},
    {"t": 3.5, "button": "Play"},
    {"t": 3.6, "button": "Disabled"},
    {"t": 3.7, "button": "Covered"},
    {"t": 3.8, "button": "Nobody"},
    {"t": 3.9, "button": "Retry"}
  ])";
  const auto run = testing_support::RunGame({"--headless", "--scene", "UIGallery", "--content",
                                             testing_support::FixturePath("content"), "--seconds", "4", "--taps",
                                             taps, "--report", "-"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(Has(run.err, "tap at 0.200 s on 'Play' did nothing: 'White' lies in front of it")) << run.err;
  EXPECT_TRUE(Has(run.err, "WidgetGallery: 'Play' clicked")) << run.err;
  EXPECT_TRUE(Has(run.err, "tap at 3.500 s on 'Play': clicked")) << run.err;
  EXPECT_TRUE(Has(run.err, "tap at 3.600 s on 'Disabled' did nothing: it is not interactable")) << run.err;
  EXPECT_FALSE(Has(run.err, "'Disabled' clicked")) << run.err;
  EXPECT_TRUE(Has(run.err, "on 'Covered' did nothing: 'Cover' lies in front of it")) << run.err;
  EXPECT_TRUE(Has(run.err, "on 'Nobody' did nothing: there is no object of that name")) << run.err;
  EXPECT_TRUE(Has(run.err, "WidgetGallery: 'Retry' clicked")) << run.err;
  const auto report = run.Report();
  ASSERT_FALSE(report.is_null());
  EXPECT_TRUE(report["errors"].empty()) << report["errors"];
}

}  // namespace
