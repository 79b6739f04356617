/*
 * Checks a timeline of accelerometer readings parsed from JSON samples, each with a time and a
 * three-part vector. Parse gives an empty result for a bad document and fills the error text with
 * the source name, the sample index and the problem. At looks up a reading by time without
 * blending between samples, and acceleration does the same lookup at the unscaled time of the
 * clock handed over by SetClock.
 */
#include "engine/input/TiltTimeline.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(TiltTimeline, ReadingsAreHeldUntilTheNextSampleAndFlatBeforeTheFirst) {
  std::string error;
  auto timeline = TiltTimeline::Parse(R"([{"t": 0.5, "a": [0.1, 0, -0.99]}, {"t": 1, "a": [0, -0.5, -0.87]},
                                          {"t": 1, "a": [0, 0.2, -0.98]}])",
                                      "inline", error);
  ASSERT_TRUE(timeline) << error;
  EXPECT_EQ(timeline->At(0.0), Accelerometer::FLAT);
  EXPECT_EQ(timeline->At(0.4999), Accelerometer::FLAT);
  EXPECT_EQ(timeline->At(0.5), Vec3(0.1f, 0.0f, -0.99f));
  // Shortly before the sample at 1 a blend would already be close to its values; the held reading
  // is still exactly that of 0.5.
  EXPECT_EQ(timeline->At(0.99), Vec3(0.1f, 0.0f, -0.99f));
  EXPECT_EQ(timeline->At(1.0), Vec3(0.0f, 0.2f, -0.98f)) << "the later of two samples at one time wins";
  EXPECT_EQ(timeline->At(100.0), Vec3(0.0f, 0.2f, -0.98f));

  Time clock;
  timeline->SetClock(&clock);
  // At 0.75 the first sample applies, whereas the scaled time of 0 would give FLAT, so the two
  // clocks cannot be mistaken for each other.
  clock.unscaledTime = 0.75;
  clock.time = 0.0;  // slow motion or a pause does not hold the device still
  EXPECT_EQ(timeline->acceleration(), Vec3(0.1f, 0.0f, -0.99f));
}

TEST(TiltTimeline, BadDocumentsAreRefusedSayingWhereAndWhat) {
  // Each document is paired with a piece of the message it must produce. The value 1e39 is valid
  // JSON and fits a double but lies beyond the range of a float, so it has to be refused like
  // other readings over 4 g.
  const std::pair<const char*, const char*> cases[] = {
      {"[{\"t\": 0, \"a\": [0, 0, -1]}", "not valid JSON"},
      {"{\"t\": 0, \"a\": [0, 0, -1]}", "no array"},
      {"[{\"t\": 0}]", "sample 0: needs \"t\" and \"a\""},
      {"[{\"t\": -1, \"a\": [0, 0, -1]}]", "sample 0: \"t\" must be a number"},
      {"[{\"t\": \"0\", \"a\": [0, 0, -1]}]", "sample 0: \"t\" must be a number"},
      {"[{\"t\": 0, \"a\": [0, 0]}]", "sample 0: \"a\" must be three numbers"},
      {"[{\"t\": 0, \"a\": [0, \"x\", 1]}]", "sample 0: \"a\" must be three numbers"},
      {"[{\"t\": 0, \"a\": [1e39, 0, -1]}]", "sample 0: \"a\" must be three numbers [x, y, z] in g, each within 4 g"},
      {"[{\"t\": 0, \"a\": [0, 0, -1]}, {\"t\": 1, \"a\": [0, -4.5, 0]}]", "sample 1: \"a\" must be three numbers"},
      {"[{\"t\": 1, \"a\": [0, 0, -1]}, {\"t\": 0.5, \"a\": [0, 0, -1]}]", "sample 1: \"t\" 0.5 comes before"},
      {"[{\"t\": 0, \"a\": [0, 0, -1], \"g\": 1}]", "sample 0: unknown key \"g\""},
  };
  for (const auto& [text, problem] : cases) {
    SCOPED_TRACE(text);
    std::string error;
    EXPECT_FALSE(TiltTimeline::Parse(text, "tilt.json", error));
    EXPECT_NE(error.find("tilt.json"), std::string::npos) << error;
    EXPECT_NE(error.find(problem), std::string::npos) << error;
  }
  std::string error;
  // A file that cannot be opened is reported through the same error text, with its path.
  EXPECT_FALSE(TiltTimeline::Load("/nonexistent/tilt.json", error));
  EXPECT_NE(error.find("/nonexistent/tilt.json"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
