// Scene loading: any scene text is built by the asset loader (templates from the test fixtures and the built
// content), or refused with a load error.
#include <memory>

#include "FuzzSupport.h"
#include "engine/assets/Assets.h"
#include "engine/assets/LoadError.h"
#include "engine/platform/Engine.h"
#include "engine/scene/SceneObject.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::BeginInput();
  const std::filesystem::path& dir = fuzz::EmptyScratchDir();
  fuzz::WriteInput(dir / "scenes" / "Fuzz.json", data, size);
  engine::Engine engine;
  // A fresh loader each time: it keeps every file it read.
  engine::Assets assets(engine, {dir, fuzz::FixtureContent(), fuzz::BuiltContent()});
  assets.LoadLayers();
  try {
    assets.BuildScene("Fuzz");
  } catch (const engine::LoadError&) {
  }
  return 0;
}
