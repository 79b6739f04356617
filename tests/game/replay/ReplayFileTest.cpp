// A replay file keeps an attempt bit for bit (a reading of -0 stays -0), and a file that is not a whole, sound
// replay is refused with what is wrong; the best of two attempts is the one that reached the exit, then the
// higher score, then the earlier exit.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../../support/HeadlessRun.h"
#include "game/core/GameData.h"
#include "game/replay/InputTrack.h"
#include "game/replay/ReplayFile.h"

namespace {

using game::Replay;

// A replay that passes every check of the decoder, and the base for the damaged ones below. Its
// parts have to agree, so a change to one may need a change to another.
Replay Sample() {
  Replay r;
  r.contentHash = 0x0123456789abcdefull;
  // Taken from the level table, because the decoder refuses a level that is not in it.
  r.start.level = game::GameData::levelVOs()[3].levelId();
  r.start.lastLevelInd = 3;
  r.start.random = {0xfeedfacecafebeefull, 42};
  r.start.clock.time = 123.456789;
  r.start.clock.frameCount = 7407;
  r.start.clock.unscaledDeltaTime = 1.0f / 60.0f;
  r.start.physicsAccumulator = 0.0133333;
  r.start.lives = 7;
  r.start.score = 4242;
  r.start.km = 12.5f;
  r.start.calibration[1][2] = -0.25f;
  r.start.tiltRule = {150, true, false};
  r.start.hadInput = true;
  r.start.keys = {26, 22, 4, 7, 41, 6};
  r.start.screen = {1080.0f, 2340.0f};
  r.result = {game::AttemptResult::End::Exit, 160.0, 7, 5242, 12, 18, 40.25f, true, true, {1, 2, 3}, {-0.0f, 0.5f, 0}};
  // Runs of a count and a value. The counts must add up to the number of frames: 100 + 1 + 3 =
  // 104.
  r.frameTimes = {{100, 1.0f / 60.0f}, {1, 0.0213f}, {3, 0.0159f}};
  r.frames = 104;
  // Runs as well, but with a count of their own: 40 + 1 + 2 = 43 readings, which need not match
  // the 104 frames.
  r.readings = {{40, {0, 0, -1}}, {1, {-0.0f, 0.1f, -0.99f}}, {2, {0.3f, -0.2f, -0.93f}}};
  engine::InputState input;
  input.SetKeyCode(engine::keys::Escape, true);
  game::InputTrackWriter writer;
  // Must not lie beyond the last frame, 104; one of the refusals below relies on it being later
  // than frame 40.
  writer.BeginFrame(50);
  writer.Input(input, r.start.screen);
  writer.Tap({540.0f, 100.0f}, r.start.screen);
  writer.EndFrame(r.input);
  return r;
}

TEST(ReplayFile, KeepsEveryFieldBitForBit) {
  const Replay original = Sample();
  const std::string bytes = game::EncodeReplay(original);
  std::string error;
  const auto decoded = game::DecodeReplay(bytes, error);
  ASSERT_TRUE(decoded) << error;
  // Comparing the bytes catches what == lets pass, such as -0 turned into 0. A field the encoder
  // left out would still go unnoticed here, hence the comparisons field by field below.
  EXPECT_EQ(game::EncodeReplay(*decoded), bytes);
  EXPECT_EQ(decoded->start.level, original.start.level);
  EXPECT_EQ(decoded->start.random, original.start.random);
  EXPECT_EQ(decoded->start.clock.time, original.start.clock.time);
  EXPECT_EQ(decoded->start.clock.frameCount, original.start.clock.frameCount);
  EXPECT_EQ(decoded->start.tiltRule, original.start.tiltRule);
  EXPECT_EQ(decoded->start.keys, original.start.keys);
  EXPECT_EQ(decoded->start.calibration, original.start.calibration);
  EXPECT_EQ(decoded->result, original.result);
  EXPECT_EQ(decoded->frames, 104u);
  ASSERT_EQ(decoded->readings.size(), 3u);
  EXPECT_TRUE(std::signbit(decoded->readings[1].value.x)) << "-0 stays -0";
  EXPECT_EQ(decoded->readings[2].value, original.readings[2].value);
  EXPECT_EQ(decoded->frameTimes[1].value, 0.0213f);
  EXPECT_EQ(decoded->input, original.input);
  // Written one by one, 104 frame times of 4 bytes and 43 readings of 12 would take 416 + 516 =
  // 932 bytes, well over the limit.
  EXPECT_LT(bytes.size(), 512u) << "small: runs of equal values, input only where there is any";
}

TEST(ReplayFile, RefusesWhatIsNotAWholeSoundReplayAndSaysWhat) {
  const std::string good = game::EncodeReplay(Sample());
  // Changes a fresh sample and encodes it again, so the file is whole in form and only the changed
  // value is wrong. This needs an encoder that writes such values without complaint; refusing them
  // is the decoder's part.
  const auto bad = [](std::function<void(Replay&)> change) {
    Replay r = Sample();
    change(r);
    return game::EncodeReplay(r);
  };
  std::string extra = good + "x", version = good, counted = good;
  // The version number starts at byte 4.
  version[4] = 9;
  struct Case {
    const char* name;
    std::string bytes;
    const char* message;
  };
  // Each case must get past the checks that come before its own. The text of another file is
  // therefore longer than a header, or it would be reported as ending early, and the file cut at
  // half its length still has its whole header.
  const std::vector<Case> cases = {
      {"empty", "", "ends early, in the header"},
      {"another file", "{\"t\": 1}\n and more than a header's bytes", "not a replay"},
      {"cut in the header", good.substr(0, 10), "ends early, in the header"},
      {"cut in the frames", good.substr(0, good.size() / 2), "bytes are missing"},
      {"another version", version, "version 9"},
      {"bytes past its end", extra, "past its end"},
      {"a level not in the table", bad([](Replay& r) { r.start.level = "NoSuchLevel"; }),
       "not in the game's level table"},
      {"a level index out of the table", bad([](Replay& r) { r.start.lastLevelInd = 99; }), "level index"},
      {"a sensitivity out of range", bad([](Replay& r) { r.start.tiltRule.sensitivityPercent = 500; }), "sensitivity"},
      {"a key code out of range", bad([](Replay& r) { r.start.keys[2] = 4000; }), "key code"},
      {"a reading not finite", bad([](Replay& r) { r.readings[1].value.y = std::nanf(""); }),
       "readings holds a number that is not finite"},
      {"frames not matching the frame times", bad([](Replay& r) { r.frames = 105; }), "frame times for 105 frames"},
      {"an empty run", bad([](Replay& r) { r.readings[0].count = 0; }), "empty run"},
      {"input past the last frame", bad([](Replay& r) {
         // Frames and frame times are shortened together, so they still agree and the input at
         // frame 50 is what gets refused.
         r.frames = 40;
         r.frameTimes = {{40, 0.02f}};
       }),
       "past the last frame"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(game::DecodeReplay(c.bytes, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST(ReplayFile, ALoadErrorNamesTheFile) {
  const std::string dir = testing_support::MakeTempDir();
  std::string error;
  EXPECT_FALSE(game::LoadReplay(dir + "/missing.replay", error));
  EXPECT_NE(error.find(dir + "/missing.replay"), std::string::npos) << error;
  EXPECT_NE(error.find("no such file"), std::string::npos) << error;
  const std::string good = game::EncodeReplay(Sample());
  // The temporary stream closes at the end of this statement, so the whole cut file is on disk
  // before it is loaded.
  std::ofstream(dir + "/cut.replay", std::ios::binary) << good.substr(0, good.size() - 3);
  EXPECT_FALSE(game::LoadReplay(dir + "/cut.replay", error));
  // The loader puts the path in front of the decoder's own reason.
  EXPECT_NE(error.find("replay '" + dir + "/cut.replay' cannot be played: it ends early"), std::string::npos) << error;
}

TEST(ReplayFile, TheBestAttemptReachedTheExitThenScoredHigherThenExitedEarlier) {
  // The result holds a time on the run's clock, not a length. As every attempt here starts at 100,
  // the earlier exit is also the shorter attempt: 130.5 against 130.6 for 30.5 and 30.6 seconds.
  const auto attempt = [](bool exit, int score, double seconds) {
    Replay r;
    r.start.clock.time = 100.0;
    r.result.exitReached = exit;
    r.result.score = score;
    r.result.time = 100.0 + seconds;
    return r;
  };
  struct Case {
    const char* name;
    Replay a, b;
    bool aBetter;
  };
  for (const Case& c : std::vector<Case>{
           {"the exit beats a higher score", attempt(true, 100, 50), attempt(false, 900, 10), true},
           {"then the higher score", attempt(true, 500, 50), attempt(true, 400, 10), true},
           {"then the earlier exit", attempt(true, 500, 30.5), attempt(true, 500, 30.6), true},
           {"a tie keeps the one there is", attempt(true, 500, 30), attempt(true, 500, 30), false},
           {"no exit loses to an exit", attempt(false, 900, 5), attempt(true, 0, 90), false},
           {"without an exit a shorter attempt is no better", attempt(false, 50, 3), attempt(false, 50, 30), false},
       }) {
    SCOPED_TRACE(c.name);
    // Better is strict: on a tie it is false, so the attempt already kept stays. Time counts only
    // between attempts that reached the exit, so 3 seconds against 30 without one is a tie as
    // well.
    EXPECT_EQ(game::Better(c.a, c.b), c.aBetter);
  }
}

}  // namespace
