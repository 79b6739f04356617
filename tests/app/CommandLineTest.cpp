// The executable's command line and report, run as a player or a test script would.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../support/HeadlessRun.h"
#include "game/core/GameData.h"

using testing_support::FixturePath;
using testing_support::RunGame;

namespace {

const std::string kContent = FixturePath("content");

// Each row is a run of its own that has to end with exit code 2 and its `mention` somewhere in the
// error output. Code 2 marks a refused start, apart from the 1 that tests further down get from a
// run that went ahead and reported an error.
TEST(CommandLine, RefusesBadInputWithAClearMessage) {
  struct Case {
    std::vector<std::string> args;
    std::string mention;
  };
  // An option that ends the line lacks its value, an unreadable value is quoted back, and
  // antialias names match by case, so MSAA4 is refused while msaa4 is a listed choice.
  const Case cases[] = {
      {{"--no-such-option"}, "unknown option '--no-such-option'"},
      {{"--headless", "--seconds"}, "--seconds needs a value"},
      {{"--headless", "--seconds", "abc"}, "'abc'"},
      {{"--headless", "--fps", "0"}, "--fps"},
      {{"--headless", "--window", "720by1280"}, "--window needs a size"},
      {{"--headless", "--scene", "NoSuchScene"}, "NoSuchScene"},
      {{"--headless", "--tilt"}, "--tilt needs a value"},
      {{"--headless", "--antialias"}, "--antialias needs a value"},
      {{"--headless", "--antialias", "msaa8"}, "--antialias needs auto, off, msaa2 or msaa4, got 'msaa8'"},
      {{"--headless", "--antialias", "MSAA4"}, "got 'MSAA4'"},
  };
  for (const Case& c : cases) {
    const auto run = RunGame(c.args);
    EXPECT_EQ(run.exitCode, 2) << c.mention;
    EXPECT_NE(run.err.find(c.mention), std::string::npos) << run.err;
  }
}

// Numbers are plain decimals: a value strtod or sscanf would read differently from what was typed is refused.
TEST(CommandLine, NumbersAreReadAsTypedOrRefused) {
  // Many of these a lenient reader would take: 0x3C is 60, 1e2 is 100, and 0x2D0 is 720, so
  // 0x2D0x1280 would pass for 720x1280. 18446744073709551616 is 2^64, one more than 64 unsigned
  // bits hold.
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"--seed", "1.5e3"}, {"--seed", "0x10"}, {"--seed", "-1"}, {"--seed", "18446744073709551616"}, {"--seed", " 5"},
      {"--seed", "5 "},    {"--fps", "1e2"},   {"--fps", "0x3C"}, {"--fps", "60.0"},  {"--fps", "+60"},
      {"--seconds", "1e3"}, {"--seconds", "0x10"}, {"--seconds", "nan"}, {"--seconds", "inf"}, {"--seconds", "2s"},
      {"--seconds", ".5"}, {"--at", "1e0"},    {"--window", "720x1280x"}, {"--window", "+720x1280"},
      {"--window", "0x2D0x1280"}, {"--window", "720x 1280"},
  };
  for (const auto& [option, value] : refused) {
    // For the --seconds rows the option appears twice, and the valid 0 that follows must not
    // rescue the refused value.
    const auto run = RunGame({"--headless", option, value, "--scene", "TimeStep", "--content", kContent, "--seconds", "0"});
    EXPECT_EQ(run.exitCode, 2) << option << " " << value;
    EXPECT_NE(run.err.find(option), std::string::npos) << run.err;
    // The quoted value ties the refusal to the reading: --at without --screenshot is refused with
    // code 2 as well, so the exit code alone would prove nothing for 1e0.
    EXPECT_NE(run.err.find("'" + value + "'"), std::string::npos) << run.err;
  }
  // The accepted side of the limits: 2^64 - 1 still fits a seed, and so does 0. The option comes
  // last in these runs, so the 0.25 row also shows that a second --seconds is accepted.
  for (const auto& [option, value] : std::vector<std::pair<std::string, std::string>>{
           {"--seed", "18446744073709551615"}, {"--seed", "0"}, {"--fps", "1000"}, {"--seconds", "0.25"}}) {
    const auto run = RunGame({"--headless", "--scene", "TimeStep", "--content", kContent, "--seconds", "0.1", option, value});
    EXPECT_EQ(run.exitCode, 0) << option << " " << value << ": " << run.err;
  }
}

// A mistyped folder or name is an error, not a quiet run of the built-in content.
TEST(CommandLine, ContentFolderAndSceneNameMustBeWhatTheyClaim) {
  const std::string dir = testing_support::MakeTempDir();
  const std::string file = dir + "/plain-file";
  // The temporary stream is destroyed at the semicolon, which flushes and closes the file before
  // the game looks at it.
  std::ofstream(file) << "not a folder";
  // The folder rows must name the option, the path and what is wrong with it. The scene rows try
  // one path climbing out with `..` and one absolute path.
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> mentions;
  } cases[] = {
      {{"--content", dir + "/no-such-folder"}, {"--content", dir + "/no-such-folder", "does not exist"}},
      {{"--content", file}, {"--content", file, "is not a folder"}},
      {{"--scene", "../../etc/passwd"}, {"'../../etc/passwd'", "not a resource path"}},
      {{"--scene", "/etc/passwd"}, {"'/etc/passwd'", "not a resource path"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--headless", "--seconds", "0"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto run = RunGame(args);
    EXPECT_EQ(run.exitCode, 2) << c.args[1];
    for (const auto& m : c.mentions) EXPECT_NE(run.err.find(m), std::string::npos) << run.err;
  }
  // Reached even when a row fails, since EXPECT checks record the failure and go on.
  std::filesystem::remove_all(dir);
}

TEST(CommandLine, HelpAndVersion) {
  const auto help = RunGame({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  for (const char* option : {"--headless", "--scene", "--seconds", "--fps", "--tilt", "--report", "--events",
                             "--content", "--data-dir", "--seed"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  EXPECT_EQ(RunGame({"--version"}).exitCode, 0);
}

// Scripts that go through every level (the level benchmark, the contact sheets) read this table.
TEST(CommandLine, ListLevelsPrintsTheLevelTableOneTabSeparatedLineALevel) {
  const auto run = RunGame({"--list-levels"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::istringstream out(run.out);
  std::vector<std::string> lines;
  // getline gives no extra empty line for a final newline, so the count below is that of the
  // levels.
  for (std::string line; std::getline(out, line);) lines.push_back(line);
  const auto& levels = game::GameData::levelVOs();
  // ASSERT rather than EXPECT: the loop indexes `lines` by level, and a shorter output would be
  // read past its end.
  ASSERT_EQ(lines.size(), levels.size()) << run.out;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const game::LevelVO& l = levels[i];
    EXPECT_EQ(lines[i], std::to_string(i) + "\t" + l.levelId() + "\t" + l.levelName() + "\t" +
                            std::to_string(l.startTime()) + "\t" + std::to_string(l.bestTime()));
  }
}

TEST(Report, HoldsTheRunStateAndStoredSettings) {
  const auto run = RunGame({"--headless", "--scene", "TimeStep", "--content", kContent, "--seconds", "1", "--report", "-"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto report = run.Report();
  ASSERT_TRUE(report.is_object()) << run.out;
  EXPECT_EQ(report["scene"], "TimeStep");
  EXPECT_NEAR(report["time"].get<double>(), 1.0, 1e-4);
  for (const char* key : {"lives", "score", "time", "timeElapsed", "lastLevelInd", "noDeath", "gameOver", "km",
                          "videoReward", "rewardedVideoLevelCounter"})
    EXPECT_TRUE(report["game"].contains(key)) << key;
  // Four is what this fixture scene raises in one second of game time; changing the scene or
  // --seconds changes the number.
  EXPECT_EQ(report["events"]["OnTimeStepUpdate"], 4);
  EXPECT_TRUE(report["settings"].is_object());
  // The key must be present with a null value: `report` is const, and reading an absent key of a
  // const nlohmann object is undefined, not null.
  EXPECT_EQ(report["ball"], nullptr) << "a scene without a ball";
  EXPECT_EQ(report["services"]["signedIn"], true);
  EXPECT_TRUE(report["errors"].empty());
  // No music was started in this scene: silence at pitch 1, on the silent backend of headless runs.
  const auto& audio = report["audio"];
  EXPECT_EQ(audio["backend"], "silent");
  EXPECT_TRUE(audio["song"].is_null());
  EXPECT_EQ(audio["pitch"], 1.0);
  EXPECT_EQ(audio["paused"], false);
  EXPECT_TRUE(audio.contains("musicVolume"));
}

TEST(Report, DamagedSettingsAreKeptAsideReportedAndReplacedByDefaults) {
  const std::string data = testing_support::MakeTempDir();
  const std::string garbage = "{\"gyrolundo_lives\": 4,";  // cut off mid-write by something else
  std::ofstream(data + "/settings.json") << garbage;
  const auto run = RunGame({"--headless", "--scene", "TimeStep", "--content", kContent, "--seconds", "0.1",
                            "--data-dir", data, "--report", "-"});
  // The damaged file does not stop the start: the run goes through and still writes its report,
  // and the error shows in the report's list and in exit code 1 rather than 2.
  EXPECT_EQ(run.exitCode, 1) << "an error was reported";
  const auto report = run.Report();
  // A failed count ends the test here, before errors[0] is read from an empty list.
  ASSERT_EQ(report["errors"].size(), 1u);
  EXPECT_NE(report["errors"][0].get<std::string>().find("settings.json"), std::string::npos);
  EXPECT_TRUE(report["settings"].empty());
  bool kept = false;
  for (const auto& entry : std::filesystem::directory_iterator(data)) {
    if (entry.path().filename().string().find("damaged") == std::string::npos) continue;
    std::stringstream bytes;
    bytes << std::ifstream(entry.path()).rdbuf();
    kept = bytes.str() == garbage;
  }
  EXPECT_TRUE(kept) << "the damaged file is moved aside with its bytes";
}

TEST(Report, AServiceFileNestedTooDeepIsKeptAsideAndTheNextStartIsClean) {
  const std::string data = testing_support::MakeTempDir();
  // The brackets balance, so this is well-formed JSON and depth is the one thing wrong with it:
  // three objects and 100000 arrays make 100003 levels against the limit of 256 named in the
  // message.
  const std::string hostile =
      "{\"achievements\": {\"a\": {\"steps\": " + std::string(100000, '[') + std::string(100000, ']') + "}}}";
  std::ofstream(data + "/games-service.json", std::ios::binary) << hostile;
  const std::vector<std::string> args{"--headless", "--scene", "TimeStep", "--content", kContent, "--seconds", "0.1",
                                      "--data-dir", data, "--report", "-"};
  const auto first = RunGame(args);
  EXPECT_EQ(first.exitCode, 1) << "an error was reported\n" << first.err;
  // Copied out of the temporary report, which is gone at the end of this line; a reference to the
  // element would dangle.
  const auto errors = first.Report()["errors"];
  ASSERT_EQ(errors.size(), 1u) << first.err;
  const std::string error = errors[0].get<std::string>();
  EXPECT_NE(error.find(data + "/games-service.json is nested deeper than 256 levels"), std::string::npos) << error;
  EXPECT_NE(error.find("games-service.json.damaged-1"), std::string::npos) << error;
  std::stringstream aside;
  aside << std::ifstream(data + "/games-service.json.damaged-1", std::ios::binary).rdbuf();
  EXPECT_EQ(aside.str(), hostile) << "kept aside intact";

  // Same arguments, same data folder: the first run moved the file away, so this one has nothing
  // to report and returns 0.
  const auto second = RunGame(args);
  EXPECT_EQ(second.exitCode, 0) << second.err;
  EXPECT_TRUE(second.Report()["errors"].empty()) << second.err;
  std::filesystem::remove_all(data);
}

TEST(CommandLine, BadSceneContentIsRefusedNamingTheFile) {
  const std::string dir = testing_support::MakeTempDir();
  std::filesystem::create_directories(dir + "/scenes");
  // `speed` is no field of TimeController, and an unknown field stops the load instead of being
  // skipped.
  std::ofstream(dir + "/scenes/Broken.json") << R"({"objects": [{"name": "A", "components": [{"type": "TimeController", "speed": 2}]}]})";
  const auto run = RunGame({"--headless", "--scene", "Broken", "--content", dir, "--seconds", "1"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("Broken.json: object 'A': component 'TimeController': unknown field 'speed'"),
            std::string::npos) << run.err;
}

}  // namespace

// A reading no device gives (the ball's position would turn NaN and the run end in success) is refused when the
// script is read, naming the file and the sample.
TEST(CommandLine, ATiltReadingBeyondAFewGIsRefusedAtTheScriptRead) {
  const std::string dir = testing_support::MakeTempDir();
  const std::string tilt = dir + "/wild.json";
  // 1e39 is over the largest float, about 3.4e38, so in single precision it would become infinity.
  // Samples count from 0, which makes the bad second entry sample 1.
  std::ofstream(tilt) << R"([{"t": 0, "a": [0, 0, -1]}, {"t": 1, "a": [1e39, 0, -1]}])";
  const auto run = RunGame({"--headless", "--scene", "Workout", "--tilt", tilt, "--seconds", "3", "--report", "-",
                            "--data-dir", dir + "/data"});
  EXPECT_NE(run.exitCode, 0);
  EXPECT_NE(run.err.find("wild.json, sample 1"), std::string::npos) << run.err;
  EXPECT_EQ(run.out.find("nan"), std::string::npos) << run.out;
  std::filesystem::remove_all(dir);
}
