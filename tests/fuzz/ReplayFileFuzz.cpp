// The replay reader (--replay FILE): any bytes are refused with a message or give a replay whose runs, frames and
// input track hold together, and that encodes back to the same bytes.
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "game/replay/InputTrack.h"
#include "game/replay/ReplayFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::BeginInput();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto replay = game::DecodeReplay(bytes, error);
  if (!replay) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  std::uint64_t frames = 0;
  for (const auto& run : replay->frameTimes) frames += run.count;
  if (frames != replay->frames) std::abort();
  if (!game::InputTrackReader::Validate(replay->input, replay->frames, error)) std::abort();
  if (game::EncodeReplay(*replay) != bytes) std::abort();
  return 0;
}
