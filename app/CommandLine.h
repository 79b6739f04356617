#pragma once
// The command line of the tiltscape executable.
#include <optional>
#include <string>

#include "engine/render/Antialiasing.h"

namespace app {

struct Options {
  bool help = false;
  bool version = false;
  bool listLevels = false;     // print the level table and exit
  bool headless = false;
  std::string scene;           // empty: the start screen
  double seconds = 10.0;       // headless run length (game time)
  int fps = 60;
  std::string tapsPath;        // scripted taps on buttons (headless)
  std::string reportPath;      // "-" for standard output
  bool events = false;
  std::string tiltPath;        // accelerometer timeline (headless)
  bool autopilot = false;      // steer along the level's route
  int windowWidth = 0;         // window / screenshot size in pixels; 0 for the default
  int windowHeight = 0;
  std::string contentDir;
  std::string dataDir;
  unsigned long long seed = 1;
  std::string screenshotPath;  // empty: no screenshot
  double screenshotAt = -1.0;  // game seconds; set together with screenshotPath
  std::string mapPath;         // top-down overview PNG of the level given by scene; empty: none
  std::string replayPath;      // a recorded attempt to play back; empty: none
  std::optional<engine::Antialiasing> antialiasing;  // unset: the stored choice
};

// Parses argv. Returns the options, or nullopt with `error` set to a message for the user.
std::optional<Options> ParseCommandLine(int argc, const char* const* argv, std::string& error);
const char* UsageText();

}  // namespace app
