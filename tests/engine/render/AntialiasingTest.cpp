// The antialiasing choice (command line, stored value, renderer), and what it does to a drawn edge.
#include "engine/render/Antialiasing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

namespace engine {
namespace {

TEST(Antialiasing, TheCommandLineWinsThenTheStoredValueThenAutoByRenderer) {
  constexpr const char* kLlvmpipe = "llvmpipe (LLVM 15.0.6, 256 bits)";
  constexpr const char* kGpu = "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)";
  struct Case {
    const char* renderer;
    std::optional<Antialiasing> commandLine;
    std::optional<int> stored;
    int samples;
    bool damaged;
  };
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
  for (const char* name : {"", "MSAA4", "msaa8", "msaa", "on", "auto "}) EXPECT_EQ(AntialiasingFromName(name), std::nullopt) << name;
}

// A box turned 30 degrees, seen from straight above: with 4x MSAA its edges blend into the backdrop; without,
// every pixel is either box or backdrop.
TEST(AntialiasingPixels, FourSamplesBlendTheEdgesAndOffLeavesThemHard) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  SetVerboseLog(false);
  auto blendedPixels = [](Antialiasing mode, int* samples) -> std::optional<int> {
    Engine engine;
    RenderSystem& render = engine.AddSystem(std::make_unique<RenderSystem>());
    GraphicsDeviceOptions options;
    options.offscreen = true;
    options.width = 90;
    options.height = 160;
    options.highDpi = false;
    options.antialiasing = mode;
    std::string error;
    if (!render.OpenDisplay(options, &error)) return std::nullopt;
    *samples = render.device()->msaaSamples();
    Screen screen;
    screen.size = Vec2(render.device()->drawableSize());
    engine.Provide<Screen>(&screen);
    engine.StartEmptyScene("Edges");
    SceneObject& eye = engine.CreateObject("Camera");
    eye.transform().SetPosition({0.0f, 20.0f, 0.0f});
    eye.transform().SetRotation(glm::angleAxis(glm::radians(90.0f), Vec3(1, 0, 0)));
    auto& camera = eye.AddComponent<Camera>();
    camera.SetOrthographicSize(5.0f);
    camera.SetBackgroundColor(Color(0.0f, 0.0f, 0.0f, 1.0f));
    SceneObject& box = engine.CreateObject("Box");
    box.transform().SetLocalScale({3.0f, 1.0f, 3.0f});
    box.transform().SetRotation(glm::angleAxis(glm::radians(30.0f), Vec3(0, 1, 0)));
    box.AddComponent<MeshRenderer>().material().SetColor("_Color", Color(1.0f, 1.0f, 1.0f, 1.0f));
    engine.RunFrame(1.0f / 60.0f);
    const Image frame = render.Capture();
    const auto face = frame.At(frame.width / 2, frame.height / 2);
    const int faceSum = face[0] + face[1] + face[2];
    int blended = 0;
    for (int y = 0; y < frame.height; ++y)
      for (int x = 0; x < frame.width; ++x) {
        const auto p = frame.At(x, y);
        const int sum = p[0] + p[1] + p[2];
        if (sum > 24 && sum < faceSum - 24) ++blended;
      }
    return blended;
  };
  int offSamples = -1, msaaSamples = -1;
  const auto hard = blendedPixels(Antialiasing::Off, &offSamples);
  if (!hard) GTEST_SKIP() << "no GL context could be created";
  const auto soft = blendedPixels(Antialiasing::Msaa4, &msaaSamples);
  ASSERT_TRUE(soft);
  EXPECT_EQ(offSamples, 0);
  if (msaaSamples == 0) GTEST_SKIP() << "the driver refused multisampling";
  EXPECT_EQ(msaaSamples, 4);
  EXPECT_LT(*hard, 4) << "without antialiasing an edge pixel is box or backdrop";
  EXPECT_GT(*soft, 40) << "4x MSAA blends the edge pixels (the box's outline is about 190 pixels long)";
}

}  // namespace
}  // namespace engine
