#include "app/CommandLine.h"

#include <cerrno>
#include <cstdio>
#include <cmath>
#include <cstdlib>

namespace app {

const char* UsageText() {
  return "Usage: tiltscape [options]\n"
         "  (no options)            start the game at the start screen\n"
         "  --scene NAME            start in that scene (a level opened this way runs in direct-start mode)\n"
         "  --headless              no window, no audio output, fixed frame time\n"
         "    --seconds S           game time to run before exiting (default 10)\n"
         "    --fps N               frame rate of the fixed frame time (default 60)\n"
         "    --tilt FILE           accelerometer timeline: JSON [{\"t\": s, \"a\": [x, y, z]}...] in g,\n"
         "                          each reading held until the next (flat, (0, 0, -1), before the first)\n"
         "    --autopilot           steer the ball along the current level's route (as a player tilts)\n"
         "    --taps FILE           taps on buttons by object name: [{\"t\": seconds, \"button\": \"Name\"}, ...]\n"
         "    --report FILE|-       write the JSON report at exit (- for standard output)\n"
         "    --events              print each game event: event <time> <Name> [payload]\n"
         "  --content DIR           an extra content folder, searched before the built-in one\n"
         "  --data-dir DIR          where stored settings and service data live\n"
         "  --seed N                seed of the random source (default 1)\n"
         "  --screenshot FILE --at T  save the frame at game time T as PNG, then exit (in the window, or\n"
         "                          offscreen with --headless or when there is no display)\n"
         "  --map FILE --scene NAME   write a top-down overview PNG of the whole level (pieces at rest,\n"
         "                          collectibles, respawn areas, exit) with its autopilot route, then exit\n"
         "  --window WxH            window (or headless screenshot) size in pixels, e.g. 720x1280; the\n"
         "                          map's size (default: 1024 on the long side, the level's aspect)\n"
         "  --list-levels           print the level table, one level a line, tab-separated:\n"
         "                          index, scene, title, start time, best time\n"
         "  --help, --version\n";
}

namespace {
bool ParseNumber(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtod(text.c_str(), &end);
  return errno == 0 && end && *end == '\0' && std::isfinite(out);
}
}  // namespace

std::optional<Options> ParseCommandLine(int argc, const char* const* argv, std::string& error) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = "option " + arg + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    double number = 0.0;
    if (arg == "--help" || arg == "-h") o.help = true;
    else if (arg == "--version") o.version = true;
    else if (arg == "--list-levels") o.listLevels = true;
    else if (arg == "--headless") o.headless = true;
    else if (arg == "--events") o.events = true;
    else if (arg == "--scene") { if (!value(o.scene)) return std::nullopt; }
    else if (arg == "--report") { if (!value(o.reportPath)) return std::nullopt; }
    else if (arg == "--tilt") { if (!value(o.tiltPath)) return std::nullopt; }
    else if (arg == "--autopilot") o.autopilot = true;
    else if (arg == "--window") {
      if (!value(v)) return std::nullopt;
      int w = 0, h = 0;
      char x = 0, extra = 0;
      if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || x != 'x' || w < 64 || h < 64 ||
          w > 8192 || h > 8192) {
        error = "--window needs a size WIDTHxHEIGHT from 64 to 8192 pixels, got '" + v + "'";
        return std::nullopt;
      }
      o.windowWidth = w;
      o.windowHeight = h;
    }
    else if (arg == "--taps") { if (!value(o.tapsPath)) return std::nullopt; }
    else if (arg == "--content") { if (!value(o.contentDir)) return std::nullopt; }
    else if (arg == "--data-dir") { if (!value(o.dataDir)) return std::nullopt; }
    else if (arg == "--screenshot") {
      if (!value(o.screenshotPath)) return std::nullopt;
      if (o.screenshotPath.empty()) { error = "--screenshot needs a file name"; return std::nullopt; }
    } else if (arg == "--map") {
      if (!value(o.mapPath)) return std::nullopt;
      if (o.mapPath.empty()) { error = "--map needs a file name"; return std::nullopt; }
    } else if (arg == "--at") {
      if (!value(v)) return std::nullopt;
      if (!ParseNumber(v, number) || number < 0.0) { error = "--at needs a game time in seconds of 0 or more, got '" + v + "'"; return std::nullopt; }
      o.screenshotAt = number;
    }
    else if (arg == "--seconds") {
      if (!value(v)) return std::nullopt;
      if (!ParseNumber(v, number) || number < 0.0) { error = "--seconds needs a number of seconds of 0 or more, got '" + v + "'"; return std::nullopt; }
      o.seconds = number;
    } else if (arg == "--fps") {
      if (!value(v)) return std::nullopt;
      if (!ParseNumber(v, number) || number < 1.0 || number > 1000.0 || number != std::floor(number)) {
        error = "--fps needs a whole number from 1 to 1000, got '" + v + "'";
        return std::nullopt;
      }
      o.fps = static_cast<int>(number);
    } else if (arg == "--seed") {
      if (!value(v)) return std::nullopt;
      if (!ParseNumber(v, number) || number < 0.0 || number != std::floor(number) || number > 1.8e19) {
        error = "--seed needs a whole number of 0 or more, got '" + v + "'";
        return std::nullopt;
      }
      o.seed = std::strtoull(v.c_str(), nullptr, 10);
    } else {
      error = "unknown option '" + arg + "' (see --help)";
      return std::nullopt;
    }
  }
  if (!o.screenshotPath.empty() && o.screenshotAt < 0.0) {
    error = "--screenshot needs --at T (the game time of the frame to save)";
    return std::nullopt;
  }
  if (o.screenshotPath.empty() && o.screenshotAt >= 0.0) {
    error = "--at goes with --screenshot FILE";
    return std::nullopt;
  }
  if (!o.mapPath.empty() && o.scene.empty()) {
    error = "--map goes with --scene NAME (the level to draw)";
    return std::nullopt;
  }
  if (!o.mapPath.empty() && !o.screenshotPath.empty()) {
    error = "--map and --screenshot each write a picture: give one of them";
    return std::nullopt;
  }
  return o;
}

}  // namespace app
