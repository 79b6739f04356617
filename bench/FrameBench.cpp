// One headless frame of the engine: an empty scene, and 1,000 objects each running one routine.
#include <benchmark/benchmark.h>

#include "engine/platform/Engine.h"

namespace {

// Sets a frame's fixed cost against its cost with a thousand endless routines to resume; objects
// are created before the timed loops.
class Spinner : public engine::Component {
 public:
  float angle = 0.0f;
  void Awake() override { StartRoutine(Spin()); }
  engine::Routine Spin() {
    while (true) {
      angle += engine().time().deltaTime;
      // Hands control back until the next frame; without it the endless loop would never let
      // RunFrame return.
      co_await engine::NextFrame();
    }
  }
};

void BM_EmptySceneFrame(benchmark::State& state) {
  engine::Engine e;
  e.StartEmptyScene("Empty");
  for (auto _ : state) e.RunFrame(1.0f / 60.0f);
}
BENCHMARK(BM_EmptySceneFrame);

void BM_ThousandRoutinesFrame(benchmark::State& state) {
  engine::Engine e;
  e.StartEmptyScene("Busy");
  for (int i = 0; i < 1000; ++i) e.CreateObject("o" + std::to_string(i)).AddComponent<Spinner>();
  // The step is a constant, so game time advances independently of the machine's speed.
  for (auto _ : state) e.RunFrame(1.0f / 60.0f);
}
BENCHMARK(BM_ThousandRoutinesFrame);

}  // namespace

