// Renders every built-in shape, scene text, particles and an overlay into one picture in the build
// folder (render-showcase.png), to look at after a change to the renderer. Also reports how long the
// context took to create and how long a frame takes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

// Takes 0xRRGGBB, with alpha passed apart. 0xff8a3d gives 255/255 = 1.0 red, 138/255 = 0.54 green
// and 61/255 = 0.24 blue.
Color Hex(unsigned rgb, float a = 1.0f) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
          static_cast<float>(rgb & 0xFF) / 255.0f, a};
}

// The matrices apply from right to left: scale, then yaw, then translation. The scale therefore
// works along the object's own axes and leaves the position alone. With position x 2.85, no yaw
// and x scale 0.5, a mesh point at x 0.5 lands at 2.85 + 0.25 = 3.1.
Mat4 Pose(const Vec3& position, float yawDegrees = 0.0f, const Vec3& scale = Vec3(1.0f)) {
  return glm::translate(Mat4(1.0f), position) * glm::rotate(Mat4(1.0f), glm::radians(yawDegrees), Vec3(0, 1, 0)) *
         glm::scale(Mat4(1.0f), scale);
}

Material Lit(const Color& c, const Color& emission = Color(0.0f)) {
  Material m;
  m.SetColor("_Color", c);
  m.SetColor("_EmissionColor", emission);
  return m;
}

// Keeps a system beside its placement, because the same matrix has to go to both Update and
// DrawParticles.
struct Emitter {
  ParticleSystem system;
  Mat4 at;
};

TEST(RenderShowcase, AllShapesTextParticlesAndOverlay) {
  // The final 0 keeps a driver already set in the environment, so the test can still be run on a
  // real display. It has to come before the device is created, since SDL reads the variable when
  // its video part starts.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  SetVerboseLog(false);
  std::string error;
  GraphicsDeviceOptions options;
  options.offscreen = true;
  auto device = GraphicsDevice::Create(options, &error);
  // A machine without GL skips the test; once a device exists, a missing renderer or font is a
  // real failure.
  if (!device) GTEST_SKIP() << "no GL context could be created: " << error;
  auto renderer = Renderer::Create(*device, &error);
  ASSERT_NE(renderer, nullptr) << error;
  const auto bakeStart = std::chrono::steady_clock::now();
  auto font = Font::Load(TILTSCAPE_BUILD_DIR "/content/Fonts/DejaVuSans-Bold.ttf", &error);
  const double bakeMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - bakeStart).count();
  ASSERT_NE(font, nullptr) << error;

  // Meshes are created once here, and drawFrame reuses the handles, so the frame time below holds
  // no mesh building.
  const MeshHandle box = renderer->CreateMesh(MakeBoxMesh());
  const MeshHandle sphere = renderer->CreateMesh(MakeSphereMesh(1));
  const MeshHandle cylinder = renderer->CreateMesh(MakeCylinderMesh(10));
  const MeshHandle diamond = renderer->CreateMesh(MakeDiamondMesh(8));
  const MeshHandle heart = renderer->CreateMesh(MakeHeartMesh(24));
  const MeshHandle hourglass = renderer->CreateMesh(MakeHourglassMesh(8));
  const MeshHandle quad = renderer->CreateMesh(MakeQuadMesh());
  const MeshHandle plane = renderer->CreateMesh(MakePlaneMesh());

  // A small noise picture for the overlay, as the game's noise layer would use.
  Image noise(64, 64);
  // The fixed seed gives the same grain on every run. Unsigned overflow wraps by definition, which
  // the generator relies on. The top byte is used because the low bits of such a generator repeat
  // after short cycles.
  std::uint32_t seed = 12345;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const float v = static_cast<float>(seed >> 24) / 255.0f;
      noise.Set(x, y, Color(v, v, v, 1.0f));
    }
  }
  // Repeat is needed because the overlay stretches its texture coordinates past 1 on wide
  // pictures.
  const TextureHandle noiseTexture = renderer->CreateTexture(noise, TextureFilter::Smooth, TextureWrap::Repeat);

  std::uint32_t state = 99;
  // Holds `state` by reference, so each call moves the sequence on and `state` must outlive the
  // lambda. The top 24 bits divided by 2^24 fit a float exactly, so the result runs from 0 up to
  // but not including 1.
  const RandomSource random = [&state] {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
  };

  std::vector<Emitter> emitters;
  {  // pink pickup burst
    ParticleSettings s;
    s.looping = false;
    s.duration = 1.0f;
    s.rateOverTime = 0.0f;
    // With the rate at zero, the 40 particles at time 0 are the whole effect. The replay in the
    // update loop recognises this emitter by its single burst entry, so a second one here would
    // stop the replay.
    s.bursts = {{0.0f, 40}};
    s.shape.type = EmitterShape::Sphere;
    s.shape.radius = 0.2f;
    s.startSpeed = {2.0f, 4.0f};
    s.startLifetime = {0.6f, 1.0f};
    s.startSize = {0.25f, 0.45f};
    s.startColorA = Hex(0xff4fa8);
    s.startColorB = Hex(0xffa0d8);
    s.drag = 2.0f;
    s.sizeOverLifetime = FloatCurve::Linear(1.0f, 0.2f);
    s.colorOverLifetime = ColorGradient::Linear(Color(1.0f), Color(1.0f, 1.0f, 1.0f, 0.0f));
    emitters.push_back({ParticleSystem(s), Pose({-1.4f, 1.0f, 3.6f})});
  }
  {  // exit stream rising
    ParticleSettings s;
    s.rateOverTime = 12.0f;
    s.shape.type = EmitterShape::Cone;
    s.shape.radius = 0.5f;
    s.shape.angle = 0.15f;
    s.startSpeed = {1.0f, 2.0f};
    s.startLifetime = {1.4f, 2.8f};
    s.startSize = {0.3f, 0.6f};
    s.startColorA = Hex(0x7dfcff);
    s.startColorB = Hex(0xffffff);
    s.sizeOverLifetime = FloatCurve::Linear(1.0f, 0.05f);
    emitters.push_back({ParticleSystem(s), Pose({1.6f, 0.2f, 7.2f})});
  }
  {  // fireworks: rockets that burst into sparks
    auto sparks = std::make_shared<ParticleSettings>();
    sparks->shape.type = EmitterShape::Sphere;
    sparks->shape.fromSurface = true;
    sparks->shape.radius = 0.05f;
    sparks->startSpeed = {2.5f, 3.5f};
    sparks->startLifetime = {0.9f, 1.3f};
    sparks->startSize = {0.18f, 0.3f};
    sparks->gravity = {0.0f, -3.0f, 0.0f};
    sparks->drag = 1.2f;
    sparks->colorOverLifetime = ColorGradient{{0.0f, Color(1.0f)}, {0.7f, Color(1.0f)}, {1.0f, Color(1.0f, 1.0f, 1.0f, 0.0f)}};
    ParticleSettings s;
    s.rateOverTime = 1.6f;
    s.shape.type = EmitterShape::Point;
    s.shape.angle = 0.3f;
    s.startSpeed = {4.5f, 5.5f};
    // A rocket sent straight up at 4.5 to 5.5 against a pull of 6 stops climbing after 0.75 to
    // 0.92 seconds, so these lifetimes end it, and set off its sparks, near the top.
    s.startLifetime = {0.7f, 0.9f};
    s.startSize = 0.25f;
    s.gravity = {0.0f, -6.0f, 0.0f};
    s.startPalette = {Hex(0xffd24a), Hex(0x6af2ff), Hex(0xff4fa8), Hex(0x7dff8a)};
    s.space = SimulationSpace::World;
    s.deathBurst = sparks;
    s.deathBurstCount = 70;
    // The sparks set no start colour of their own; they take it from the rocket, which draws it
    // from the palette above.
    s.deathBurstInheritsColor = true;
    emitters.push_back({ParticleSystem(s), Pose({0.0f, 1.0f, 9.5f})});
  }
  {  // dust drifting over the level
    ParticleSettings s;
    s.rateOverTime = 25.0f;
    s.shape.type = EmitterShape::Box;
    s.shape.boxSize = {8.0f, 3.0f, 11.0f};
    s.shape.angle = 3.14f;
    s.startSpeed = {0.05f, 0.3f};
    s.startLifetime = {3.0f, 5.0f};
    s.startSize = {0.05f, 0.14f};
    s.startColorA = Color(1.0f, 0.95f, 0.85f, 0.5f);
    s.startColorB = Color(1.0f, 0.95f, 0.85f, 0.9f);
    s.blend = BlendMode::Alpha;
    // Fades in over the first fifth of the life and out over the last, so specks do not pop. For a
    // life of 4 seconds each fade takes 0.8 seconds.
    s.colorOverLifetime = ColorGradient{{0.0f, Color(1, 1, 1, 0)}, {0.2f, Color(1.0f)}, {0.8f, Color(1.0f)}, {1.0f, Color(1, 1, 1, 0)}};
    emitters.push_back({ParticleSystem(s), Pose({0.0f, 2.0f, 3.0f})});
  }
  for (Emitter& e : emitters) e.system.Play();
  // 150 steps of 1/60 make 2.5 simulated seconds. Fixed steps, a fixed emitter order and the
  // seeded generator keep the picture independent of the machine's speed.
  for (int i = 0; i < 150; ++i) {
    for (Emitter& e : emitters) {
      // Replay the pickup burst near the end so it is caught mid-flight.
      if (i == 130 && !e.system.IsEmitting() && e.system.settings().bursts.size() == 1) e.system.Play();
      // The replayed burst gets the 20 updates from step 130 to 149, about 0.33 seconds. That is
      // below its shortest lifetime of 0.6, so its particles are still in flight when drawn.
      e.system.Update(1.0f / 60.0f, e.at, random);
    }
  }

  OrthoCamera background;
  background.clear = CameraClear::Color;
  OrthoCamera camera;
  camera.position = {0.0f, 10.0f, -4.0f};
  // Turning +Z by 50 degrees about X points it down along (0, -0.77, 0.64). From height 10 that
  // line meets y = 0 at z = -4 + 8.39 = 4.39, close to the floor's centre at 3.5.
  camera.rotation = glm::angleAxis(glm::radians(50.0f), Vec3(1, 0, 0));
  camera.size = 6.8f;
  // Clearing colour here would wipe out the backdrop that the first camera has just drawn.
  camera.clear = CameraClear::DepthOnly;
  DirectionalLight light;

  // Nothing in here advances the particles, so every call draws the same scene and the timed
  // frames match the saved one. Each camera is ended before the next begins, and the overlay comes
  // last so that it lies over the scene.
  auto drawFrame = [&] {
    renderer->BeginFrame();
    renderer->BeginCamera(background);
    renderer->DrawBackdrop(Hex(0x190f1a), Hex(0x320838));
    renderer->EndCamera();

    renderer->SetLight(light);
    renderer->BeginCamera(camera);
    // The level: a floor with low walls.
    renderer->DrawMesh(box, Lit(Hex(0x1f6fd6)), Pose({0.0f, -0.25f, 3.5f}, 0.0f, {5.2f, 0.5f, 9.0f}));
    renderer->DrawMesh(box, Lit(Hex(0xff8a3d)), Pose({-2.85f, 0.25f, 3.5f}, 0.0f, {0.5f, 1.5f, 9.0f}));
    renderer->DrawMesh(box, Lit(Hex(0xff8a3d)), Pose({2.85f, 0.25f, 3.5f}, 0.0f, {0.5f, 1.5f, 9.0f}));
    // The ball with its shadow.
    Material shadow(Shading::BlobShadow);
    shadow.SetColor("_Color", Color(0.0f, 0.0f, 0.0f, 0.55f));
    renderer->DrawMesh(plane, shadow, Pose({0.3f, 0.0f, 0.3f}, 0.0f, Vec3(1.5f)));
    renderer->DrawMesh(sphere, Lit(Hex(0xf4f4f4)), Pose({0.0f, 0.5f, 0.5f}));
    // Collectibles.
    renderer->DrawMesh(diamond, Lit(Hex(0x35a7ff), Hex(0x0a1f40)), Pose({-1.8f, 0.8f, 2.2f}, 20.0f, Vec3(0.8f)));
    renderer->DrawMesh(diamond, Lit(Hex(0x3ee07a), Hex(0x0a3018)), Pose({-0.6f, 0.8f, 2.2f}, 35.0f, Vec3(0.8f)));
    renderer->DrawMesh(diamond, Lit(Hex(0xff3b4e), Hex(0x400a10)), Pose({0.6f, 0.8f, 2.2f}, 50.0f, Vec3(0.8f)));
    renderer->DrawMesh(heart, Lit(Hex(0xff4fa8), Hex(0x3a0a20)), Pose({1.8f, 0.8f, 2.2f}, -20.0f, Vec3(1.0f)));
    renderer->DrawMesh(hourglass, Lit(Hex(0xffd24a), Hex(0x302000)), Pose({-1.6f, 0.7f, 5.2f}, 15.0f, Vec3(1.1f)));
    // Pieces.
    renderer->DrawMesh(cylinder, Lit(Hex(0xa56bff)), Pose({0.0f, 0.5f, 5.2f}, 0.0f, {0.9f, 0.5f, 0.9f}));
    renderer->DrawMesh(box, Lit(Hex(0x3ee07a)), Pose({1.5f, 0.4f, 4.9f}, 30.0f, Vec3(0.8f)));
    Material glass(Shading::Unlit, BlendMode::Alpha);
    glass.SetColor("_Color", Color(0.5f, 1.0f, 1.0f, 0.35f));
    glass.SetDoubleSided(true);
    renderer->DrawMesh(quad, glass, Pose({1.6f, 1.0f, 7.2f}, 0.0f, {1.2f, 2.0f, 1.0f}));
    for (const Emitter& e : emitters) renderer->DrawParticles(e.system, e.at);
    TextLayoutOptions label;
    label.size = 0.7f;
    label.align = TextAlign::Center;
    label.verticalAlign = TextVerticalAlign::Middle;
    renderer->DrawSceneText(*font, "+100", label, Hex(0x6ad8ff), Pose({-0.6f, 1.9f, 2.2f}), TextFacing::Camera);
    renderer->DrawSceneText(*font, "15  SECONDS!", label, Hex(0xffd24a), Pose({-0.9f, 1.9f, 5.2f}), TextFacing::Camera);
    renderer->EndCamera();

    // Read on each call, so the overlay layout follows the real pixel size.
    const glm::ivec2 px = device->drawableSize();
    const float w = static_cast<float>(px.x), h = static_cast<float>(px.y);
    renderer->BeginOverlay();
    ScreenRect grain;
    grain.size = {w, h};
    grain.texture = noiseTexture;
    grain.color = Color(1.0f, 1.0f, 1.0f, 0.05f);
    // Each noise texel covers two pixels: a width of 1280 gives 1280 / 64 / 2 = 10 repeats.
    grain.uvMax = {w / 64.0f / 2.0f, h / 64.0f / 2.0f};
    renderer->DrawRect(grain);
    TextLayoutOptions hud;
    hud.size = 26.0f;
    renderer->DrawScreenText(*font, "SCORE\n1200", {18.0f, 16.0f}, hud, Color(1.0f));
    hud.align = TextAlign::Right;
    renderer->DrawScreenText(*font, "TIME\n0:45", {w - 18.0f, 16.0f}, hud, Color(1.0f));
    hud.align = TextAlign::Center;
    hud.size = 20.0f;
    renderer->DrawScreenText(*font, "\xE2\x99\xA5 3", {w * 0.5f, 22.0f}, hud, Hex(0xff4fa8));
    ScreenRect panel;
    // The panel runs from h - 200 to h - 40, and the text and button below are placed to fit
    // inside it.
    panel.position = {40.0f, h - 200.0f};
    panel.size = {w - 80.0f, 160.0f};
    panel.color = Color(0.05f, 0.02f, 0.08f, 0.7f);
    panel.cornerRadius = 22.0f;
    renderer->DrawRect(panel);
    TextLayoutOptions body;
    body.size = 17.0f;
    body.align = TextAlign::Center;
    // The panel is w - 80 wide, so wrapping at w - 120 leaves 20 pixels free on either side.
    body.maxWidth = w - 120.0f;
    renderer->DrawScreenText(*font, "Tilt your phone to roll the ball. Collect diamonds, then find the exit!",
                             {w * 0.5f, h - 185.0f}, body, Color(1.0f, 1.0f, 1.0f, 0.9f));
    ScreenRect button;
    button.size = {180.0f, 54.0f};
    button.position = {(w - 180.0f) * 0.5f, h - 110.0f};
    button.color = Hex(0x3ee07a);
    // Half the height of 54, which makes the ends full half circles.
    button.cornerRadius = 27.0f;
    renderer->DrawRect(button);
    TextLayoutOptions play;
    play.size = 28.0f;
    play.align = TextAlign::Center;
    play.verticalAlign = TextVerticalAlign::Middle;
    // The button starts at h - 110 and is 54 high, so its middle is h - 110 + 27 = h - 83, which
    // suits the middle alignment.
    renderer->DrawScreenText(*font, "PLAY", {w * 0.5f, h - 83.0f}, play, Color(1.0f));
    ScreenRect tilted;
    tilted.size = {60.0f, 60.0f};
    tilted.position = {w - 90.0f, h - 300.0f};
    tilted.color = Hex(0xffd24a);
    tilted.cornerRadius = 10.0f;
    // Rectangles take radians, while Pose takes degrees.
    tilted.rotation = glm::radians(20.0f);
    renderer->DrawRect(tilted);
    renderer->EndOverlay();
    renderer->EndFrame();
  };

  drawFrame();
  const Image frame = renderer->ReadPixels();
  const std::string path = TILTSCAPE_BUILD_DIR "/render-showcase.png";
  ASSERT_TRUE(WritePng(path, frame, &error)) << error;

  // Frame time: draw, then wait for the GPU by reading a pixel block back.
  constexpr int kFrames = 30;
  // Started after the first frame and the PNG write, so neither the first draw nor the file output
  // counts.
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kFrames; ++i) {
    drawFrame();
    (void)renderer->ReadPixels();
  }
  const double frameMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / kFrames;
  // The counts come from the last frame drawn, while the frame time is the mean over all timed
  // frames.
  std::printf("render showcase: %s, %s (%s), %dx%d, %dx MSAA; context %.1f ms, font bake %.1f ms, frame %.2f ms "
              "incl. read-back, %d draw calls, %d triangles, %d particles\n",
              device->videoDriver().c_str(), device->glVersion().c_str(), device->glRenderer().c_str(),
              device->drawableSize().x, device->drawableSize().y, device->msaaSamples(),
              device->creationMilliseconds(), bakeMs, frameMs, renderer->stats().drawCalls,
              renderer->stats().triangles, renderer->stats().particles);
  RecordProperty("frame_ms", std::to_string(frameMs));
  // The dust alone should pass this: 25 a second over 2.5 seconds is about 62 specks, and none
  // lives less than 3 seconds.
  EXPECT_GT(renderer->stats().particles, 50);
}

}  // namespace
}  // namespace engine
