// Drawing a level-sized scene offscreen at the phone's 720 x 1280: 200 lit boxes under the follow camera's
// angle over a gradient backdrop, alone, with rain, and with one box moving (so the shadow map is drawn
// again every frame; a still scene keeps the last one). Real time gives the frame rate; the process CPU time
// includes the software rasteriser's threads when the GL is llvmpipe.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/render/Backdrop.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderSystem.h"

namespace {

using engine::Vec3;

struct Scene {
  engine::Engine engine;
  engine::Screen screen;
  engine::RenderSystem* render = nullptr;
  bool ok = false;
  std::string error;

  Scene(bool rain, engine::Antialiasing antialiasing) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::SetVerboseLog(false);
    render = &engine.AddSystem(std::make_unique<engine::RenderSystem>());
    engine::GraphicsDeviceOptions options;
    options.offscreen = true;
    options.width = 720;
    options.height = 1280;
    options.highDpi = false;
    options.antialiasing = antialiasing;
    ok = render->OpenDisplay(options, &error);
    if (!ok) return;
    screen.size = engine::Vec2(render->device()->drawableSize());
    engine.Provide<engine::Screen>(&screen);
    engine.StartEmptyScene("Bench");

    // As in the game, the backdrop has a camera and a layer of its own, which the follow camera leaves out.
    const int backgroundLayer = *engine.layers().Define("Background");
    engine::SceneObject& back = engine.CreateObject("Back");
    back.SetLayer(backgroundLayer);
    auto& backCamera = back.AddComponent<engine::Camera>();
    backCamera.SetDepth(-1.0f);
    backCamera.SetCullingMask({"Background"});
    auto& backdrop = back.AddComponent<engine::Backdrop>();
    backdrop.material().SetColor("_BottomColor", engine::Color(0.1f, 0.06f, 0.1f, 1.0f));
    backdrop.material().SetColor("_TopColor", engine::Color(0.2f, 0.03f, 0.22f, 1.0f));

    engine::SceneObject& eye = engine.CreateObject("Eye");
    eye.transform().SetPosition({0.0f, 24.6f, -17.2f});
    eye.transform().SetRotation(glm::angleAxis(glm::radians(55.0f), Vec3(1, 0, 0)));
    auto& camera = eye.AddComponent<engine::Camera>();
    camera.SetOrthographicSize(15.0f);
    camera.SetClearFlags(engine::CameraClear::DepthOnly);
    camera.SetHiddenLayers({"Background"});

    const engine::Color palette[] = {{0.2f, 0.6f, 0.9f, 1}, {1.0f, 0.5f, 0.2f, 1}, {1.0f, 0.8f, 0.2f, 1},
                                     {0.4f, 0.9f, 0.5f, 1}};
    for (int i = 0; i < 200; ++i) {
      engine::SceneObject& box = engine.CreateObject("Box" + std::to_string(i));
      box.transform().SetPosition({static_cast<float>(i % 10) * 2.2f - 10.0f, (i % 7 == 0) ? 0.5f : -0.5f,
                                   static_cast<float>(i / 10) * 2.2f - 20.0f});
      box.transform().SetLocalScale(Vec3(2.0f, 1.0f, 2.0f));
      box.AddComponent<engine::MeshRenderer>().material().SetColor("_Color", palette[i % 4]);
    }
    if (rain) {
      engine::SceneObject& cloud = engine.CreateObject("Rain");
      cloud.transform().SetPosition({0.0f, 16.0f, 2.0f});
      engine::ParticleSettings s;
      s.space = engine::SimulationSpace::World;
      s.maxParticles = 1500;
      s.rateOverTime = 600.0f;
      s.duration = 2.0f;
      s.shape.type = engine::EmitterShape::Box;
      s.shape.boxSize = Vec3(34.0f, 1.0f, 60.0f);
      s.shape.direction = Vec3(0.0f, -1.0f, 0.0f);
      s.shape.angle = 0.03f;
      s.startSpeed = engine::FloatRange(24.0f, 30.0f);
      s.startLifetime = engine::FloatRange(0.55f, 0.8f);
      s.startSize = engine::FloatRange(0.07f, 0.11f);
      s.velocityStretch = 0.05f;
      cloud.AddComponent<engine::ParticleEmitter>().SetSettings(s);
    }
    for (int i = 0; i < 60; ++i) engine.RunFrame(1.0f / 60.0f);
  }
};

// Argument: the antialiasing as stored in settings (4: 4x MSAA, 1: off, which "auto" picks on a software
// rasteriser; it pays for each sample).
void RenderFrames(benchmark::State& state, bool rain, bool moving = false) {
  Scene scene(rain, engine::AntialiasingFromStored(static_cast<int>(state.range(0))).value_or(engine::Antialiasing::Auto));
  if (!scene.ok) {
    state.SkipWithError(("no GL context: " + scene.error).c_str());
    return;
  }
  engine::Transform& mover = scene.engine.Find("Box55")->transform();
  float lift = 0.0f;
  for (auto _ : state) {
    if (moving) {
      lift = lift > 2.0f ? 0.0f : lift + 0.05f;
      mover.SetPosition({1.0f, lift, -9.0f});
    }
    scene.engine.RunFrame(1.0f / 60.0f);
    scene.render->renderer()->Finish();
  }
  const engine::RenderStats& stats = scene.render->renderer()->stats();
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["drawCalls"] = stats.drawCalls;
  state.counters["shadowDrawCalls"] = stats.shadowDrawCalls;
  state.counters["particles"] = stats.particles;
}

void BM_Render200Boxes720x1280(benchmark::State& state) { RenderFrames(state, false); }
void BM_Render200BoxesWithRain720x1280(benchmark::State& state) { RenderFrames(state, true); }
void BM_Render200BoxesOneMoving720x1280(benchmark::State& state) { RenderFrames(state, false, true); }
BENCHMARK(BM_Render200Boxes720x1280)->Arg(4)->Arg(1)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Render200BoxesWithRain720x1280)->Arg(4)->Arg(1)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Render200BoxesOneMoving720x1280)->Arg(4)->Arg(1)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

}  // namespace
