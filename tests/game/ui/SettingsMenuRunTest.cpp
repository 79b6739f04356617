// The settings screen through the headless game, pressed with scripted taps: the gear opens it from the title
// and from the pause menu (the report's screen says "settings"), a tap stores its value at once and the row
// shows it, Back returns to the screen it came from, and the steppers stop at their settings' limits.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "../../support/HeadlessRun.h"

namespace {

using testing_support::FixturePath;
using testing_support::MakeTempDir;
using testing_support::RunGame;
using testing_support::RunResult;

constexpr double MENU_AT = 9.0;   // the title's menu and its gear take taps by then
constexpr double PAUSE_AT = 3.9;  // as in the pause menu's runs of Curvy

std::string TapsFile(const std::vector<std::pair<double, std::string>>& taps) {
  nlohmann::json script = nlohmann::json::array();
  for (const auto& [t, button] : taps) script.push_back({{"t", t}, {"button", button}});
  const std::string file = MakeTempDir() + "/taps.json";
  std::ofstream(file) << script.dump();
  return file;
}

struct Origin {
  const char* what;
  std::vector<std::string> args;  // where the run starts
  double openAt;                  // the gear is tapped here
  std::vector<std::pair<double, std::string>> before;  // taps that bring the gear up
  const char* screenAfter;        // the report's screen once Back has faded the settings out
};

TEST(SettingsMenuRun, TheGearOpensTheSettingsATapStoresAndShowsItsValueAndBackReturns) {
  const Origin origins[] = {
      {"title", {}, MENU_AT, {}, "none"},
      {"pause menu",
       {"--scene", "Curvy", "--content", FixturePath("levels")},
       PAUSE_AT + 0.8,
       {{PAUSE_AT, "BtnPause"}},
       "pause"},
  };
  for (const Origin& o : origins) {
    auto taps = o.before;
    taps.push_back({o.openAt, "BtnSettings"});
    taps.push_back({o.openAt + 0.6, "MusicVolume/BtnMinus"});
    taps.push_back({o.openAt + 0.7, "ShowFrameRate/BtnChoice"});
    auto withBack = taps;
    withBack.push_back({o.openAt + 1.0, "SettingsMenu/BtnBack"});
    auto args = o.args;
    for (const char* a : {"--headless", "--report", "-"}) args.push_back(a);

    auto open = args;
    for (const std::string& a : {std::string("--taps"), TapsFile(taps), std::string("--seconds"),
                                 std::to_string(o.openAt + 0.9)})
      open.push_back(a);
    const RunResult opened = RunGame(open);
    ASSERT_EQ(opened.exitCode, 0) << o.what << opened.err;
    const auto report = opened.Report();
    EXPECT_EQ(report["screen"], "settings") << o.what;
    EXPECT_EQ(report["settings"]["tiltscape_music_volume"], 90) << o.what;
    EXPECT_EQ(report["settings"]["tiltscape_show_frame_rate"], 1) << o.what;
    EXPECT_EQ(report["settingsScreen"]["rows"]["MusicVolume"], "90 %") << o.what;
    EXPECT_EQ(report["settingsScreen"]["rows"]["ShowFrameRate"], "ON") << o.what;
    EXPECT_EQ(report["settingsScreen"]["rows"]["KeyPause"], "ESCAPE") << o.what;
    EXPECT_EQ(report["settingsScreen"]["prompt"], nullptr) << o.what;

    auto back = args;
    for (const std::string& a : {std::string("--taps"), TapsFile(withBack), std::string("--seconds"),
                                 std::to_string(o.openAt + 2.3)})
      back.push_back(a);
    const RunResult returned = RunGame(back);
    ASSERT_EQ(returned.exitCode, 0) << o.what << returned.err;
    const auto after = returned.Report();
    EXPECT_EQ(after["screen"], o.screenAfter) << o.what;
    EXPECT_EQ(after["settingsScreen"], nullptr) << o.what;
    EXPECT_EQ(after["settings"]["tiltscape_music_volume"], 90) << o.what;
    EXPECT_TRUE(after["errors"].empty()) << o.what << after["errors"];
  }
}

TEST(SettingsMenuRun, BackOnTheTitleGivesItsMenuTheTapsAgain) {
  const RunResult run = RunGame({"--headless", "--taps",
                                 TapsFile({{MENU_AT, "BtnSettings"},
                                           {MENU_AT + 0.3, "BtnNewGame"},  // covered by the settings
                                           {MENU_AT + 0.6, "SettingsMenu/BtnBack"},
                                           {MENU_AT + 1.8, "BtnNewGame"}}),
                                 "--seconds", std::to_string(MENU_AT + 4.0), "--report", "-"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("'BtnNewGame' did nothing"), std::string::npos) << run.err;
  EXPECT_EQ(run.Report()["scene"], "LevelTutorial") << "the second New Game started the game";
}

TEST(SettingsMenuRun, TheSteppersStopAtTheirSettingsLimits) {
  struct Case {
    const char* key;
    int stored;
    const char* tap;
    int expected;
  };
  const Case cases[] = {
      {"tiltscape_tilt_sensitivity", 200, "TiltSensitivity/BtnPlus", 200},
      {"tiltscape_music_volume", 100, "MusicVolume/BtnPlus", 100},
      {"tiltscape_effects_volume", 0, "EffectsVolume/BtnMinus", 0},
      {"tiltscape_tilt_sensitivity", 55, "TiltSensitivity/BtnMinus", 50},  // to the limit, not past it
  };
  for (const Case& c : cases) {
    const std::string data = MakeTempDir();
    std::ofstream(data + "/settings.json") << nlohmann::json{{c.key, c.stored}}.dump();
    const RunResult run = RunGame({"--headless", "--data-dir", data, "--taps",
                                   TapsFile({{MENU_AT, "BtnSettings"}, {MENU_AT + 0.6, c.tap},
                                             {MENU_AT + 0.7, c.tap}}),
                                   "--seconds", std::to_string(MENU_AT + 1.0), "--report", "-"});
    ASSERT_EQ(run.exitCode, 0) << c.tap << run.err;
    const auto report = run.Report();
    EXPECT_EQ(report["settings"][c.key], c.expected) << c.tap << " from " << c.stored;
    const std::string row = std::string(c.tap).substr(0, std::string(c.tap).find('/'));
    EXPECT_EQ(report["settingsScreen"]["rows"][row], std::to_string(c.expected) + " %") << c.tap;
  }
}

}  // namespace
