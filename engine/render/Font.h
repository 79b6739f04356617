#pragma once
// A TrueType font baked once into a signed-distance glyph atlas, so text stays crisp at every size;
// text measuring and layout. Needs no GL context (the renderer uploads the atlas when first used).
// Baking takes a noticeable part of start-up, so the build bakes the content's fonts ahead (SaveAtlas)
// and Load takes the atlas file beside the font when it was made from that very font.
//
// Layout coordinates are pixels (or any unit: `size` is the em size in that unit), x to the right and
// y down, relative to an anchor point that the alignment chooses (see TextLayoutOptions).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

namespace detail {
class TrueTypeCheck;
}

enum class TextAlign { Left, Center, Right };
enum class TextVerticalAlign { Top, Middle, Bottom };

struct TextLayoutOptions {
  float size = 32.0f;  // em size
  TextAlign align = TextAlign::Left;
  TextVerticalAlign verticalAlign = TextVerticalAlign::Top;
  // Lines longer than this break at spaces; 0 never wraps. Line breaks also come from '\n'.
  float maxWidth = 0.0f;
  float lineSpacing = 1.0f;  // multiplier of the font's line height
};

struct GlyphQuad {
  Vec2 min, max;      // corners in layout coordinates (min is top left)
  Vec2 uvMin, uvMax;  // matching corners in the atlas
};

struct TextLayout {
  std::vector<GlyphQuad> quads;
  Vec2 size{0.0f};  // width of the widest line, height of all lines
  Vec2 origin{0.0f};  // top left of the text block relative to the anchor
  int lineCount = 0;
};

// A band of colour around the letters, so text reads over any background. The width is a fraction of
// the em size; the font's distance field carries about 0.12 em, wider outlines are cut to that.
struct TextOutline {
  Color color{0.0f, 0.0f, 0.0f, 0.0f};
  float width = 0.0f;
};

class Font {
 public:
  // Reads a .ttf file and takes its atlas from AtlasPath(path), or bakes it when that file is missing,
  // made from another font or damaged (saying so in the log). On failure returns null and sets *error
  // (naming the file).
  static std::unique_ptr<Font> Load(const std::string& path, std::string* error);
  // Reads and bakes a font.
  static std::unique_ptr<Font> FromMemory(std::vector<unsigned char> ttf, const std::string& name,
                                          std::string* error);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Where Load looks for the baked atlas of the font at fontPath: beside it, extension ".atlas".
  static std::string AtlasPath(const std::string& fontPath);
  // Writes the atlas and glyph metrics for Load. On failure returns false and sets *error (naming the file).
  bool SaveAtlas(const std::string& path, std::string* error) const;
  // Takes the atlas and glyph metrics from a file SaveAtlas wrote for this same font. Returns false, with
  // *why naming the file and what is wrong, when it is unreadable, damaged or from another font or
  // version; the font is then unchanged.
  bool UseAtlasFile(const std::string& path, std::string* why);

  TextLayout Layout(std::string_view utf8, const TextLayoutOptions& options) const;
  // Width and height of the laid-out text.
  Vec2 Measure(std::string_view utf8, const TextLayoutOptions& options) const;
  float LineHeight(float size) const { return _lineHeight * size / _bakeSize; }

  // The baked atlas: one byte per pixel, 128 on a glyph's outline, rising inwards.
  int atlasWidth() const { return _atlasWidth; }
  int atlasHeight() const { return _atlasHeight; }
  const std::vector<std::uint8_t>& atlasPixels() const { return _atlas; }
  // Atlas pixels over which the distance goes from the outline to 0 or 255.
  float distanceRange() const { return _padding; }
  float bakeSize() const { return _bakeSize; }
  // Distinct per font for the life of the process (the renderer keys its textures by it).
  std::uint64_t id() const { return _id; }
  const std::string& name() const { return _name; }

 private:
  struct Glyph;
  Font() = default;
  static std::unique_ptr<Font> Make(std::vector<unsigned char> ttf, const std::string& name,
                                    const std::string& atlasPath, std::string* error);
  bool Bake(detail::TrueTypeCheck& check, std::string* error);
  const Glyph* Find(std::uint32_t codepoint) const;
  float Kern(std::uint32_t a, std::uint32_t b) const;

  std::string _name;
  std::vector<unsigned char> _ttf;
  struct Impl;
  std::unique_ptr<Impl> _impl;  // the parsed font
  std::vector<Glyph> _glyphs;   // sorted by codepoint
  std::vector<std::uint8_t> _atlas;
  int _atlasWidth = 0, _atlasHeight = 0;
  float _bakeSize = 48.0f;
  float _padding = 6.0f;
  float _ascent = 0.0f, _lineHeight = 0.0f;  // in baked pixels
  float _scale = 1.0f;                        // font units to baked pixels
  std::uint64_t _ttfHash = 0;                 // of the .ttf bytes, to match baked atlas files
  std::uint64_t _id = 0;
};

}  // namespace engine
