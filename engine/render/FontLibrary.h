#pragma once
// The fonts of the content folders, each read once for the whole engine: the overlay's texts and the
// scene's texts share one copy of a font (its file, its atlas and the atlas's texture, about 1.8 MB).
#include <map>
#include <memory>
#include <string>

#include "engine/scene/Subsystem.h"

namespace engine {

class Font;
class Scene;

class FontLibrary : public Subsystem {
 public:
  explicit FontLibrary(Scene& engine);
  ~FontLibrary() override;

  // The engine's library, added on first use.
  static FontLibrary& Of(Scene& engine);

  // The font at a resource path ("Fonts/DejaVuSans-Bold.ttf"), read on the first request. Null when it
  // cannot be read; *why then says why (on every request, so each user can report it in its own words).
  const Font* Find(const std::string& resourcePath, std::string* why);

 private:
  struct Entry {
    std::unique_ptr<Font> font;
    std::string fault;  // why it could not be read
  };
  Scene& _engine;
  std::map<std::string, Entry> _fonts;
};

}  // namespace engine
