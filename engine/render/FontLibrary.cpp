/*
 * Loads fonts on request and keeps them, with any failure, in a map keyed by resource path. The
 * library owns the fonts, so the pointers Find returns must not outlive it.
 */
#include "engine/render/FontLibrary.h"

#include "engine/assets/Assets.h"
#include "engine/render/Font.h"
#include "engine/scene/Scene.h"

namespace engine {

FontLibrary::FontLibrary(Scene& engine) : _engine(engine) {}
FontLibrary::~FontLibrary() = default;

FontLibrary& FontLibrary::Of(Scene& engine) {
  if (FontLibrary* existing = engine.system<FontLibrary>()) return *existing;
  return engine.AddSystem(std::make_unique<FontLibrary>(engine));
}

const Font* FontLibrary::Find(const std::string& resourcePath, std::string* why) {
  // A failed request leaves its entry behind as well: later calls return the stored fault without
  // trying the file again.
  auto [it, added] = _fonts.try_emplace(resourcePath);
  Entry& entry = it->second;
  if (added) {
    if (!_engine.hasAssets()) {
      entry.fault = "no content folders, so no font '" + resourcePath + "'";
    } else if (const ContentFile file = _engine.assets().Find(resourcePath); file.found()) {
      entry.font = Font::Load(file.file.string(), &entry.fault);
    } else if (!file.fault.empty()) {
      entry.fault = "font " + file.fault;
    } else {
      entry.fault = "no font '" + resourcePath + "' in the content folders";
    }
  }
  if (!entry.font && why) *why = entry.fault;
  return entry.font.get();
}

}  // namespace engine
