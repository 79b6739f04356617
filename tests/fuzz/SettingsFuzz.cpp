// Stored settings (settings.json through the JSON file store): any file is read or moved aside, and what the
// store then writes reads back the same.
#include <cstdlib>

#include "FuzzSupport.h"
#include "engine/storage/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::BeginInput();
  const std::filesystem::path& dir = fuzz::EmptyScratchDir();
  fuzz::WriteInput(dir / engine::Settings::FILE_NAME, data, size);
  engine::Settings settings(dir);
  if (!settings.IsPersistent()) return 0;  // damaged and could not be moved aside: nothing may be written
  settings.Set("lives", settings.Get("lives") == 7 ? 8 : 7);  // always a change, so always a write
  const engine::Settings reopened(dir);
  if (reopened.All() != settings.All()) std::abort();
  return 0;
}
