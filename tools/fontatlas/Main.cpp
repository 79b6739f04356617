// tiltscape_fontatlas FONT.ttf OUT.atlas: bakes a font's distance-field atlas with the engine's own font
// code and writes it for the engine to load at start-up instead of baking it.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Font.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FONT.ttf OUT.atlas\n", argv[0]);
    return 2;
  }
  engine::SetVerboseLog(false);
  std::string error;
  // Load would take an existing atlas beside the font; the tool always bakes afresh.
  std::unique_ptr<engine::Font> font;
  {
    std::FILE* f = std::fopen(argv[1], "rb");
    if (!f) {
      std::fprintf(stderr, "font %s: cannot open the file\n", argv[1]);
      return 1;
    }
    std::vector<unsigned char> bytes;
    unsigned char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) {
      bytes.insert(bytes.end(), buffer, buffer + n);
    }
    std::fclose(f);
    font = engine::Font::FromMemory(std::move(bytes), argv[1], &error);
  }
  if (!font || !font->SaveAtlas(argv[2], &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  return 0;
}
