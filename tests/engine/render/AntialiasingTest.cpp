// The antialiasing choice (command line, stored value, renderer), and the framebuffer it gives.
#include "engine/render/Antialiasing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/detail/Gl.h"

namespace engine {
namespace {

// Each row goes through both steps: ChooseAntialiasing picks the mode from command line and stored
// value, then MsaaSamples turns it into a sample count for the renderer. With the stored 3 on the
// GPU, for example, the choice falls back to auto, reports damage and ends at 4 samples.
TEST(Antialiasing, TheCommandLineWinsThenTheStoredValueThenAutoByRenderer) {
  constexpr const char* kLlvmpipe = "llvmpipe (LLVM 15.0.6, 256 bits)";
  // This hardware name mentions LLVM too, so that word alone must not mark a renderer as software.
  constexpr const char* kGpu = "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)";
  struct Case {
    const char* renderer;
    std::optional<Antialiasing> commandLine;
    std::optional<int> stored;
    int samples;
    bool damaged;
  };
  // A stored 0 is auto and 1 is off, while 2 and 4 equal their sample counts. When the command
  // line decides, a bad stored value is not reported.
  const Case cases[] = {
      {kLlvmpipe, std::nullopt, std::nullopt, 0, false},
      {kGpu, std::nullopt, std::nullopt, 4, false},
      {"softpipe", std::nullopt, 0, 0, false},
      {"Google SwiftShader", std::nullopt, std::nullopt, 0, false},
      {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero)), SwiftShader driver)", std::nullopt, 0, 0, false},
      {kGpu, std::nullopt, 1, 0, false},
      {kGpu, std::nullopt, 2, 2, false},
      {kLlvmpipe, std::nullopt, 4, 4, false},
      {kLlvmpipe, std::nullopt, 2, 2, false},
      // A stored value that is no mode: auto, and the caller is told.
      {kGpu, std::nullopt, 3, 4, true},
      {kLlvmpipe, std::nullopt, -1, 0, true},
      {kGpu, std::nullopt, 8, 4, true},
      // The command line wins, even over a damaged stored value.
      {kLlvmpipe, Antialiasing::Msaa4, 1, 4, false},
      {kGpu, Antialiasing::Off, 4, 0, false},
      {kGpu, Antialiasing::Msaa2, 3, 2, false},
      {kLlvmpipe, Antialiasing::Auto, 4, 0, false},
      {"", std::nullopt, std::nullopt, 4, false},  // a driver that names nothing is taken for hardware
  };
  for (const Case& c : cases) {
    // Starts as the opposite of what is expected, so the function has to write the flag in both
    // cases.
    bool damaged = !c.damaged;
    const Antialiasing mode = ChooseAntialiasing(c.commandLine, c.stored, &damaged);
    EXPECT_EQ(MsaaSamples(mode, c.renderer), c.samples)
        << c.renderer << ", command line " << (c.commandLine ? AntialiasingName(*c.commandLine) : "none")
        << ", stored " << (c.stored ? std::to_string(*c.stored) : "none");
    EXPECT_EQ(damaged, c.damaged) << "stored " << (c.stored ? std::to_string(*c.stored) : "none");
  }
}

TEST(Antialiasing, NamesAndStoredValuesGoBothWays) {
  for (Antialiasing mode : {Antialiasing::Auto, Antialiasing::Off, Antialiasing::Msaa2, Antialiasing::Msaa4}) {
    EXPECT_EQ(AntialiasingFromName(AntialiasingName(mode)), mode);
    EXPECT_EQ(AntialiasingFromStored(static_cast<int>(mode)), mode);
  }
  // Names match exactly: another case, a missing number or a trailing space gives no mode.
  for (const char* name : {"", "MSAA4", "msaa8", "msaa", "on", "auto "}) EXPECT_EQ(AntialiasingFromName(name), std::nullopt) << name;
}

// The framebuffer the driver made has the samples that were chosen: none when off, and none for auto on a
// software renderer; 4 when forced, on any renderer that multisamples at all.
TEST(AntialiasingDevice, TheFramebufferHasTheChosenSamples) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  SetVerboseLog(false);
  struct Result {
    // Both counts start at -1, so a value that was never filled in cannot pass for 0 samples.
    int reported = -1;
    GLint framebuffer = -1;
    std::string renderer, text;
  };
  // Opens a device with the given mode and copies out what the checks need, as the device is local
  // to the call. No value means that it could not be created.
  auto open = [](Antialiasing mode) -> std::optional<Result> {
    GraphicsDeviceOptions options;
    options.offscreen = true;
    options.width = 90;
    options.height = 160;
    options.antialiasing = mode;
    std::string error;
    auto device = GraphicsDevice::Create(options, &error);
    if (!device) return std::nullopt;
    Result r;
    r.reported = device->msaaSamples();
    // Asks GL itself, so the device's own report can be compared with the framebuffer it really
    // has.
    gl::GetIntegerv(GL_SAMPLES, &r.framebuffer);
    r.renderer = device->glRenderer();
    r.text = device->antialiasingText();
    return r;
  };
  // Opened first to find out whether a context can be had at all; once it can, the later failures
  // are errors and not skips.
  const auto off = open(Antialiasing::Off);
  if (!off) GTEST_SKIP() << "no GL context could be created";
  EXPECT_EQ(off->reported, 0);
  EXPECT_EQ(off->framebuffer, 0);
  EXPECT_EQ(off->text, "no antialiasing");

  const auto automatic = open(Antialiasing::Auto);
  ASSERT_TRUE(automatic);
  EXPECT_EQ(automatic->framebuffer, automatic->reported);
  // On other renderers only the agreement above is checked, as a driver may refuse multisampling.
  if (IsSoftwareRenderer(automatic->renderer)) {
    EXPECT_EQ(automatic->framebuffer, 0) << automatic->renderer;
    EXPECT_EQ(automatic->text, "no antialiasing (software renderer)");
  }

  const auto forced = open(Antialiasing::Msaa4);
  ASSERT_TRUE(forced);
  if (forced->reported == 0) GTEST_SKIP() << "the driver refused multisampling: " << forced->text;
  EXPECT_EQ(forced->reported, 4);
  // A driver may give more samples than were asked for, so only the lower bound is fixed.
  EXPECT_GE(forced->framebuffer, 4);
  EXPECT_EQ(forced->text, "4x MSAA");
}

}  // namespace
}  // namespace engine
