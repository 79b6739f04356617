// The tilt script reader (--tilt FILE): any text is refused with a message or gives a timeline whose readings
// are finite at every time.
#include <cmath>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "engine/input/TiltTimeline.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::BeginInput();
  std::string error;
  const auto timeline =
      engine::TiltTimeline::Parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json", error);
  if (!timeline) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  for (const auto& sample : timeline->samples()) {
    for (const double t : {sample.t, sample.t + 0.5}) {
      const engine::Vec3 a = timeline->At(t);
      if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(a.z)) std::abort();
    }
  }
  return 0;
}
