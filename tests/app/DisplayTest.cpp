// The windowed side of the executable: screenshots, and what happens without a display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "../support/HeadlessRun.h"

using testing_support::FixturePath;
using testing_support::RunGame;

namespace {

// Width and height from a PNG's header, or nothing when the file is not a PNG.
std::optional<std::pair<int, int>> PngSize(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // The first 24 bytes of a PNG: 8 of signature, then the IHDR chunk's length and type at 4 each,
  // then width at 16 and height at 20.
  unsigned char head[24] = {};
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return std::nullopt;
  const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!std::equal(signature, signature + 8, head)) return std::nullopt;
  // PNG numbers are big-endian: the bytes 00 00 02 D0 give 2 * 256 + 208 = 720.
  auto be = [&](int at) { return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3]; };
  return std::make_pair(be(16), be(20));
}

// Sets an environment variable (or removes it) for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : _name(name) {
    // Copied into a string at once, because the pointer from getenv may go stale when setenv
    // changes the variable.
    if (const char* old = std::getenv(name)) _old = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  // Puts the old value back, or removes the variable if it was not set before, so later tests see
  // the environment unchanged.
  ~ScopedEnv() {
    if (_old) setenv(_name, _old->c_str(), 1);
    else unsetenv(_name);
  }

 private:
  // Not copied: the name has to outlive the object, as the string literals used here do.
  const char* _name;
  std::optional<std::string> _old;
};

TEST(Screenshot, HeadlessRunSavesThePhoneSizedFrameAtTheAskedTime) {
  const std::string dir = testing_support::MakeTempDir();
  const std::string png = dir + "/shot.png";
  // No --seconds and no --window: --at sets the end of the run, and the frame takes the default
  // 720 by 1280.
  const auto run = RunGame({"--headless", "--scene", "RenderPixels", "--content", FixturePath("content"), "--screenshot",
                            png, "--at", "0.5", "--report", "-"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(PngSize(png), std::make_pair(720, 1280));
  const auto report = run.Report();
  ASSERT_TRUE(report.is_object()) << run.out;
  // One frame at 60 a second is allowed either way, so the end may lie between about 0.4833 and
  // 0.5167.
  EXPECT_NEAR(report["time"].get<double>(), 0.5, 1.0 / 60.0 + 1e-6) << "the run ends at the screenshot";
}

TEST(Screenshot, OptionsComeTogether) {
  struct Case {
    std::vector<std::string> args;
    std::string mention;
  };
  // Each half of the pair is tried alone, then both together with a time that is no number or is
  // negative.
  const Case cases[] = {
      {{"--headless", "--screenshot", "x.png"}, "--screenshot needs --at"},
      {{"--headless", "--at", "2"}, "--at goes with --screenshot"},
      {{"--headless", "--screenshot", "x.png", "--at", "soon"}, "'soon'"},
      {{"--headless", "--screenshot", "x.png", "--at", "-1"}, "--at"},
  };
  for (const Case& c : cases) {
    const auto run = RunGame(c.args);
    EXPECT_EQ(run.exitCode, 2) << c.mention;
    EXPECT_NE(run.err.find(c.mention), std::string::npos) << run.err;
  }
  EXPECT_NE(RunGame({"--help"}).out.find("--screenshot FILE --at T"), std::string::npos);
}

// The start log line names what the frame got; --antialias wins over the stored choice, and a stored value
// that is no choice is reported, left as it is in the file, and auto used.
TEST(Screenshot, AntialiasingComesFromTheCommandLineThenTheStoredChoice) {
  struct Case {
    const char* stored;  // settings.json
    std::vector<std::string> option;
    std::vector<std::string> logged;  // one of these in the video line
    bool warned;
  };
  // A stored 4 leads to 4x MSAA and a stored 1 to none, while 3 is no choice and expects the same
  // line as auto in the last row. Rows with two texts accept either, since the outcome depends on
  // the renderer.
  const Case cases[] = {
      {"{\"tiltscape_antialias\": 4}", {}, {"4x MSAA", "refused multisampling"}, false},
      {"{\"tiltscape_antialias\": 4}", {"--antialias", "off"}, {", no antialiasing\n"}, false},
      {"{\"tiltscape_antialias\": 1}", {"--antialias", "msaa2"}, {"2x MSAA", "refused multisampling"}, false},
      {"{\"tiltscape_antialias\": 1}", {}, {", no antialiasing\n"}, false},
      {"{\"tiltscape_antialias\": 3}", {}, {"4x MSAA", "(software renderer)"}, true},
      {"{}", {"--antialias", "auto"}, {"4x MSAA", "(software renderer)"}, false},
  };
  for (const Case& c : cases) {
    const std::string data = testing_support::MakeTempDir();
    std::ofstream(data + "/settings.json") << c.stored;
    std::vector<std::string> args = {"--headless", "--scene", "RenderPixels", "--content", FixturePath("content"),
                                     "--data-dir", data, "--window", "90x160", "--screenshot", data + "/shot.png",
                                     "--at", "0"};
    args.insert(args.end(), c.option.begin(), c.option.end());
    const auto run = RunGame(args);
    const std::string what = std::string(c.stored) + (c.option.empty() ? "" : " " + c.option[1]);
    ASSERT_EQ(run.exitCode, 0) << what << ": " << run.err;
    const std::size_t video = run.err.find("video: ");
    ASSERT_NE(video, std::string::npos) << run.err;
    // The newline is kept in the cut so that ", no antialiasing\n" matches only at the end of the
    // line. With no newline, npos + 1 wraps to 0 and the count turns huge, so substr runs to the
    // end of the text.
    const std::string line = run.err.substr(video, run.err.find('\n', video) + 1 - video);
    EXPECT_TRUE(std::any_of(c.logged.begin(), c.logged.end(),
                            [&](const std::string& text) { return line.find(text) != std::string::npos; }))
        << what << ": " << line;
    // Compared both ways below: the row storing 3 must warn, and the others must not.
    const bool warned = run.err.find("\"tiltscape_antialias\" is 3") != std::string::npos &&
                        run.err.find("settings.json") != std::string::npos;
    EXPECT_EQ(warned, c.warned) << what << ": " << run.err;
    std::stringstream kept;
    kept << std::ifstream(data + "/settings.json").rdbuf();
    EXPECT_EQ(kept.str(), c.stored) << "the stored choice is read, never rewritten";
  }
  EXPECT_NE(RunGame({"--help"}).out.find("--antialias auto|off|msaa2|msaa4"), std::string::npos);
}

// The command line itself is well formed and the failure lies in writing the picture, so the code
// is 1 and not the 2 of a refused option.
TEST(Screenshot, UnwritableFileIsAnError) {
  const auto run = RunGame({"--headless", "--scene", "RenderPixels", "--content", FixturePath("content"), "--screenshot",
                            "/nonexistent-folder/shot.png", "--at", "0.1"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("screenshot"), std::string::npos) << run.err;
}

TEST(Window, WithoutADisplayTheGameSaysSoAndHowToRunHeadless) {
  // nullptr removes the variable, so a display on the test machine cannot let the window open.
  ScopedEnv noX("DISPLAY", nullptr);
  ScopedEnv noWayland("WAYLAND_DISPLAY", nullptr);
  // An X11 driver with no server to talk to, and the offscreen driver that shows nothing.
  for (const char* driver : {"x11", "offscreen"}) {
    // Lives for one pass: the destructor restores the variable before the next driver is set.
    ScopedEnv video("SDL_VIDEODRIVER", driver);
    const auto run = RunGame({"--scene", "RenderPixels", "--content", FixturePath("content")});
    EXPECT_EQ(run.exitCode, 2) << driver;
    EXPECT_NE(run.err.find("no display is available"), std::string::npos) << driver << ": " << run.err;
    EXPECT_NE(run.err.find("--headless"), std::string::npos) << run.err;
  }
}

}  // namespace
