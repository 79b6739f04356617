// The taps script reader (--taps FILE): any file is refused with a message or gives taps in time order.
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "engine/ui/TapScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::BeginInput();
  const std::filesystem::path path = fuzz::EmptyScratchDir() / "taps.json";
  fuzz::WriteInput(path, data, size);
  std::string error;
  const auto taps = engine::ui::LoadTaps(path.string(), &error);
  if (!taps) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  for (std::size_t i = 1; i < taps->size(); ++i)
    if ((*taps)[i].t < (*taps)[i - 1].t) std::abort();
  return 0;
}
