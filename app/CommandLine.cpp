/*
 * Turns the argument list into an Options value in a single pass, where each argument is matched
 * by name and those with a value consume the next one. Numbers go through strict parsers, so a
 * malformed or out-of-range one ends the parse with a message. Rules about pairs of options are
 * checked after the loop, when all of them are known, so options can come in any order. No file
 * named on the command line is opened here.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace app {

// The adjacent literals join into one static string, so the caller has nothing to free. The
// defaults it quotes, such as 10 seconds, 60 frames and seed 1, repeat the initial values in
// Options and have to change with them.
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
         "  --antialias auto|off|msaa2|msaa4  edge smoothing of the window and screenshots (default: the\n"
         "                          stored choice, else auto: 4x MSAA on a GPU, none on a software renderer)\n"
         "  --replay FILE           play a recorded attempt back (window, or --headless), ending with the\n"
         "                          report of its end; attempts are kept in replays/ of the data folder\n"
         "  --list-levels           print the level table, one level a line, tab-separated:\n"
         "                          index, scene, title, start time, best time\n"
         "  --help, --version\n";
}

namespace {
// Numbers on the command line are plain decimals, digits with an optional fraction: no sign, exponent,
// hexadecimal or trailing text, so a value is either read as typed or refused (never "1.5e3" read as 1).
bool Digits(std::string_view s) {
  // The empty check is needed because all_of is true for an empty range. It is also what makes
  // ParseDecimal refuse ".5" and "5.", where one side of the point is empty.
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Checks the shape of the text first and converts it after, so the conversion sees digits with at
// most one inner point.
bool ParseDecimal(std::string_view text, double& out) {
  const std::size_t point = text.find('.');
  // With no point, find gives npos and substr(0, npos) is the whole text. A second point lands in
  // the fraction and fails there: "1.2.3" splits into "1" and "2.3".
  if (!Digits(text.substr(0, point)) || (point != std::string_view::npos && !Digits(text.substr(point + 1))))
    return false;
#ifdef __EMSCRIPTEN__
  // The web toolchain's C++ library reads no floating-point numbers with from_chars. The text is plain
  // digits, which strtod reads the same in the C locale the game keeps.
  const std::string digits(text);
  // strtod needs a terminated string, which a string_view does not promise, hence the copy.
  char* end = nullptr;
  out = std::strtod(digits.c_str(), &end);
  // strtod reports overflow by returning infinity, so a very long run of digits is refused by
  // isfinite.
  return end == digits.c_str() + digits.size() && std::isfinite(out);
#else
  // A value too large for a double comes back as an error code here, so the ec test refuses it.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
#endif
}

// A whole number from `min` to `max`, written in plain decimal digits.
bool ParseWhole(std::string_view text, unsigned long long min, unsigned long long max, unsigned long long& out) {
  // The range is tested on the converted number, so `out` may hold a refused value: "9000" with a
  // maximum of 8192 stores 9000 and returns false. Callers must not use `out` after false. Digits
  // beyond 64 bits fail through ec.
  if (!Digits(text)) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && out >= min && out <= max;
}
}  // namespace

// The first problem ends the parse, and `error` is written only then. A repeated option overwrites
// its earlier value. --help and --version just set a flag, so a bad argument after them still
// fails.
std::optional<Options> ParseCommandLine(int argc, const char* const* argv, std::string& error) {
  Options o;
  std::string steeredBy;  // an option that steers or times the run, which a replay does itself
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the next argument as it stands, even one starting with a dash, which lets "--report -"
    // work. It captures `i` by reference and advances it, so the loop does not read the value as
    // an option.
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
    else if (arg == "--replay") {
      if (!value(o.replayPath)) return std::nullopt;
      // An empty path means "no replay" in Options, so accepting one would start an ordinary run
      // instead. --screenshot and --map refuse empty names for the same reason.
      if (o.replayPath.empty()) { error = "--replay needs a file name"; return std::nullopt; }
    }
    else if (arg == "--window") {
      if (!value(v)) return std::nullopt;
      const std::size_t x = v.find('x');
      unsigned long long w = 0, h = 0;
      // The split is at the first 'x': "720x1280" gives 720 and 1280. A further 'x' stays in the
      // height text and is refused as a non-digit.
      if (x == std::string::npos || !ParseWhole(std::string_view(v).substr(0, x), 64, 8192, w) ||
          !ParseWhole(std::string_view(v).substr(x + 1), 64, 8192, h)) {
        error = "--window needs a size WIDTHxHEIGHT from 64 to 8192 pixels, got '" + v + "'";
        return std::nullopt;
      }
      o.windowWidth = static_cast<int>(w);
      o.windowHeight = static_cast<int>(h);
    }
    else if (arg == "--antialias") {
      if (!value(v)) return std::nullopt;
      o.antialiasing = engine::AntialiasingFromName(v);
      // An unset value means "use the stored choice", so an unknown name has to be refused here or
      // it would pass as if the option had not been given.
      if (!o.antialiasing) {
        error = "--antialias needs auto, off, msaa2 or msaa4, got '" + v + "'";
        return std::nullopt;
      }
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
      if (!ParseDecimal(v, number)) { error = "--at needs a game time in seconds of 0 or more, got '" + v + "'"; return std::nullopt; }
      // ParseDecimal accepts no sign, so this is 0 or more, while the default of -1 marks that
      // --at was not given. The pair checks below rely on that.
      o.screenshotAt = number;
    }
    else if (arg == "--seconds") {
      if (!value(v)) return std::nullopt;
      if (!ParseDecimal(v, number)) { error = "--seconds needs a number of seconds of 0 or more, got '" + v + "'"; return std::nullopt; }
      o.seconds = number;
    } else if (arg == "--fps") {
      if (!value(v)) return std::nullopt;
      unsigned long long fps = 0;
      // The lower bound of 1 keeps a frame rate of 0 out of divisions such as the 1 / fps frame
      // time of the map.
      if (!ParseWhole(v, 1, 1000, fps)) {
        error = "--fps needs a whole number from 1 to 1000, got '" + v + "'";
        return std::nullopt;
      }
      o.fps = static_cast<int>(fps);
    } else if (arg == "--seed") {
      if (!value(v)) return std::nullopt;
      // Parsed straight into the options, which are discarded on failure. The maximum is the
      // type's own, so the upper limit is really enforced by the overflow error of the conversion.
      if (!ParseWhole(v, 0, std::numeric_limits<unsigned long long>::max(), o.seed)) {
        error = "--seed needs a whole number from 0 to " + std::to_string(std::numeric_limits<unsigned long long>::max()) +
                " in decimal digits, got '" + v + "'";
        return std::nullopt;
      }
    } else {
      error = "unknown option '" + arg + "' (see --help)";
      return std::nullopt;
    }
    // `arg` still holds the option's name although its value has been consumed. Just the last such
    // option is kept, which is enough to name one in the message; a new option that steers or
    // times the run belongs in this list.
    if (arg == "--scene" || arg == "--tilt" || arg == "--autopilot" || arg == "--taps" || arg == "--seconds" ||
        arg == "--fps" || arg == "--map")
      steeredBy = arg;
  }
  if (!o.replayPath.empty() && !steeredBy.empty()) {
    error = "--replay plays the recorded level with its own input and frame times: it does not go with " + steeredBy;
    return std::nullopt;
  }
  // --screenshot and --at need each other, and this check and the next cover the two halves. "--at
  // 0" counts as given, since 0 is not negative.
  if (!o.screenshotPath.empty() && o.screenshotAt < 0.0) {
    error = "--screenshot needs --at T (the game time of the frame to save)";
    return std::nullopt;
  }
  if (o.screenshotPath.empty() && o.screenshotAt >= 0.0) {
    error = "--at goes with --screenshot FILE";
    return std::nullopt;
  }
  // An empty scene stands for the start screen, which is no level to draw.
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
