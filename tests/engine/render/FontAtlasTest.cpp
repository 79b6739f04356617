// The font atlas baked at build time: the engine loads it in place of baking, and refuses a damaged or
// stale one (baking instead).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>

#include "../../support/HeadlessRun.h"
#include "engine/render/Font.h"

namespace engine {
namespace {

// The font in the build's content folder; its baked atlas is looked for beside it, at the path
// Font::AtlasPath gives.
const char* const kFontPath = TILTSCAPE_BUILD_DIR "/content/Fonts/DejaVuSans-Bold.ttf";

// Gives an empty vector when the file cannot be opened, so callers check the size or let the font
// reader refuse the bytes.
std::vector<unsigned char> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary: it closes at the end of the statement, so the whole file is on disk
// before the caller reads it back.
void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Bakes from bytes in memory and not through Font::Load, which would take the atlas beside the
// font. EXPECT does not stop a test, so callers still assert that the result is not null.
std::unique_ptr<Font> FreshBake() {
  std::string error;
  auto font = Font::FromMemory(ReadBytes(kFontPath), "Fonts/DejaVuSans-Bold.ttf", &error);
  EXPECT_NE(font, nullptr) << error;
  return font;
}

// Every character the atlas holds, and a few it does not (drawn as '?').
std::string EveryCharacter() {
  std::string s;
  // Appends one code point as UTF-8 in one, two or three bytes: U+00E9 becomes C3 A9, U+20AC
  // becomes E2 82 AC. Nothing passed below reaches U+10000, where a fourth byte would be needed.
  auto put = [&](std::uint32_t cp) {
    if (cp < 0x80) {
      s += static_cast<char>(cp);
    } else if (cp < 0x800) {
      s += static_cast<char>(0xC0 | cp >> 6);
      s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      s += static_cast<char>(0xE0 | cp >> 12);
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    }
  };
  for (std::uint32_t cp = 32; cp < 0x300; ++cp) put(cp);
  for (std::uint32_t cp = 0x2010; cp < 0x2030; ++cp) put(cp);
  for (std::uint32_t cp : {0x20ACu, 0x2122u, 0x2190u, 0x2191u, 0x2192u, 0x2193u, 0x2605u, 0x2665u, 0x266Au}) put(cp);
  return s;
}

// Same pixels, and every glyph lands at the same place with the same part of the atlas.
void ExpectSameAtlas(const Font& a, const Font& b) {
  // A failed ASSERT leaves this helper only, not the test that called it. The sizes come first
  // because equal pixels mean little in atlases of different shape.
  ASSERT_EQ(a.atlasWidth(), b.atlasWidth());
  ASSERT_EQ(a.atlasHeight(), b.atlasHeight());
  EXPECT_TRUE(a.atlasPixels() == b.atlasPixels());
  // Floats are compared exactly here and below: saving and loading must keep every bit, not come
  // close.
  EXPECT_EQ(a.LineHeight(32.0f), b.LineHeight(32.0f));
  TextLayoutOptions o;
  o.maxWidth = 600.0f;
  const TextLayout la = a.Layout(EveryCharacter(), o), lb = b.Layout(EveryCharacter(), o);
  ASSERT_EQ(la.quads.size(), lb.quads.size());
  // Keeps two nearly empty layouts from passing as equal.
  EXPECT_GT(la.quads.size(), 250u);
  EXPECT_EQ(la.size, lb.size);
  for (std::size_t i = 0; i < la.quads.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(la.quads[i].min, lb.quads[i].min);
    EXPECT_EQ(la.quads[i].max, lb.quads[i].max);
    EXPECT_EQ(la.quads[i].uvMin, lb.quads[i].uvMin);
    EXPECT_EQ(la.quads[i].uvMax, lb.quads[i].uvMax);
  }
}

TEST(FontAtlas, TheBuiltAtlasEqualsAFreshBake) {
  const auto fresh = FreshBake();
  ASSERT_NE(fresh, nullptr);
  auto loaded = FreshBake();
  std::string why;
  // The font was baked once (at its own bake) and now takes the build's file in its place.
  ASSERT_TRUE(loaded->UseAtlasFile(Font::AtlasPath(kFontPath), &why)) << why;
  ExpectSameAtlas(*fresh, *loaded);
  std::string error;
  // Load gives an equal font whether it read the atlas or baked; that the build's file is accepted
  // is what UseAtlasFile shows above.
  const auto viaLoad = Font::Load(kFontPath, &error);
  ASSERT_NE(viaLoad, nullptr) << error;
  ExpectSameAtlas(*fresh, *viaLoad);
}

// The file's layout, as the damages below patch it.
struct AtlasBytes {
  std::vector<unsigned char> b;
  // Two different things that are both 44: the offset of the first glyph record, after the header,
  // and the size of one record. So Glyph(3) is 44 + 3 * 44 = 176, and its last field, at + 40,
  // ends at 220, where Glyph(4) starts.
  static constexpr std::size_t kGlyphs = 44, kGlyphSize = 44;
  template <typename T>
  void Put(std::size_t at, T v) {
    // A patch past the end fails the test and writes nothing. The copy goes through memcpy since
    // an offset into a byte vector need not be aligned for T.
    ASSERT_LE(at + sizeof v, b.size());
    std::memcpy(b.data() + at, &v, sizeof v);
  }
  void Put32(std::size_t at, std::uint32_t v) { Put(at, v); }
  void PutF(std::size_t at, float v) { Put(at, v); }
  // The count is the last header field, bytes 40 to 43, just before the first record.
  std::uint32_t GlyphCount() const {
    std::uint32_t n = 0;
    std::memcpy(&n, b.data() + 40, 4);
    return n;
  }
  std::size_t Glyph(std::size_t i) const { return kGlyphs + i * kGlyphSize; }
};

TEST(FontAtlas, ADamagedOrStaleAtlasIsRefusedByItsPath) {
  const auto fresh = FreshBake();
  ASSERT_NE(fresh, nullptr);
  const std::filesystem::path dir = testing_support::MakeTempDir();
  const std::string good = (dir / "Good.atlas").string(), path = (dir / "Damaged.atlas").string();
  std::string error;
  ASSERT_TRUE(fresh->SaveAtlas(good, &error)) << error;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Each damage patches its own copy of a good file; mention is a piece of the reason the refusal
  // must give, so a case cannot pass by being refused for something else.
  struct Case {
    const char* name;
    std::function<void(AtlasBytes&)> damage;
    const char* mention;
  };
  // Header cases patch offsets below 44, glyph cases a field within a record. Sides of 0xFFFFFFFF
  // are a trap for the size check: multiplied in 32 bits they wrap round to 1, so each side needs
  // its own limit. Record 3 stands for any glyph; in it + 4 is the advance, + 24 and + 32 belong
  // to the atlas corners, which run from 0 to 1, and + 40 is the visible flag.
  const std::vector<Case> cases = {
      {"empty", [](AtlasBytes& a) { a.b.clear(); }, "truncated header"},
      {"cut in the header", [](AtlasBytes& a) { a.b.resize(30); }, "truncated header"},
      {"another kind of file", [](AtlasBytes& a) { a.b[0] = 'P'; }, "not a font atlas"},
      {"a newer format", [](AtlasBytes& a) { a.Put32(4, 2); }, "format version 2"},
      {"made from another font", [](AtlasBytes& a) { a.b[8] ^= 1; }, "another font"},
      {"made from a font of another size", [](AtlasBytes& a) { a.b[16] ^= 1; }, "another font"},
      {"baked at another size", [](AtlasBytes& a) { a.PutF(24, 32.0f); }, "another size"},
      {"no width", [](AtlasBytes& a) { a.Put32(32, 0); }, "out of range"},
      {"sides that overflow", [](AtlasBytes& a) { a.Put32(32, 0xFFFFFFFF), a.Put32(36, 0xFFFFFFFF); }, "out of range"},
      {"no glyphs", [](AtlasBytes& a) { a.Put32(40, 0); }, "glyph count 0"},
      {"too many glyphs", [](AtlasBytes& a) { a.Put32(40, 0x7FFFFFFF); }, "glyph count"},
      {"more glyphs than the file holds", [](AtlasBytes& a) { a.Put32(40, a.GlyphCount() - 1); }, "bytes, expected"},
      {"pixels cut short", [](AtlasBytes& a) { a.b.pop_back(); }, "bytes, expected"},
      {"bytes after the pixels", [](AtlasBytes& a) { a.b.push_back(0); }, "bytes, expected"},
      {"codepoints out of order", [](AtlasBytes& a) { a.Put32(a.Glyph(1), 20); }, "out of order"},
      {"an advance that is not a number", [&](AtlasBytes& a) { a.PutF(a.Glyph(3) + 4, nan); }, "finite"},
      {"an infinite offset", [&](AtlasBytes& a) { a.PutF(a.Glyph(3) + 8, INFINITY); }, "finite"},
      {"a negative extent", [](AtlasBytes& a) { a.PutF(a.Glyph(3) + 16, -4.0f); }, "outside the atlas"},
      {"corners past the atlas", [](AtlasBytes& a) { a.PutF(a.Glyph(3) + 32, 1.5f); }, "outside the atlas"},
      {"corners inside out", [](AtlasBytes& a) { a.PutF(a.Glyph(3) + 24, 0.999f); }, "outside the atlas"},
      {"a visible flag of 7", [](AtlasBytes& a) { a.Put32(a.Glyph(3) + 40, 7); }, "visible flag"},
  };
  // One font meets every damage: each refusal must leave it as baked.
  const auto font = FreshBake();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Read again for each case, so damages do not add up.
    AtlasBytes a{ReadBytes(good)};
    // Shows that the good file was read and is long enough for the offsets patched below.
    ASSERT_GT(a.b.size(), 100000u);
    c.damage(a);
    WriteBytes(path, a.b);
    std::string why;
    EXPECT_FALSE(font->UseAtlasFile(path, &why));
    EXPECT_NE(why.find(path), std::string::npos) << why;
    EXPECT_NE(why.find(c.mention), std::string::npos) << why;
    // A refusal halfway through the records must not leave some glyphs replaced; checked after
    // each case, so the culprit is named by the trace.
    ExpectSameAtlas(*fresh, *font);
  }
  // A file that is not there is refused like a damaged one, with its name in the reason.
  std::string why;
  EXPECT_FALSE(font->UseAtlasFile((dir / "None.atlas").string(), &why));
  EXPECT_NE(why.find("None.atlas"), std::string::npos) << why;
  std::filesystem::remove_all(dir);
}

// Load bakes when the atlas beside the font is missing, stale or damaged: the font is as good as ever.
TEST(FontAtlas, LoadBakesWhenTheAtlasCannotBeUsed) {
  const auto fresh = FreshBake();
  ASSERT_NE(fresh, nullptr);
  const std::filesystem::path dir = testing_support::MakeTempDir();
  const std::string ttf = (dir / "Font.ttf").string(), atlas = Font::AtlasPath(ttf);
  EXPECT_EQ(atlas, (dir / "Font.atlas").string());
  // The font is copied to a folder of its own, so the atlas beside it can be spoiled without
  // touching the build's content.
  WriteBytes(ttf, ReadBytes(kFontPath));
  std::string error;
  ASSERT_TRUE(fresh->SaveAtlas(atlas, &error)) << error;
  // Kept in memory because the cases change the file itself: the first removes it, and the later
  // ones write it anew from these bytes.
  const std::vector<unsigned char> good = ReadBytes(atlas);
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"missing", [&] { std::filesystem::remove(atlas); }},
      {"stale", [&] { auto b = good; b[9] ^= 0x40; WriteBytes(atlas, b); }},
      {"cut short", [&] { WriteBytes(atlas, {good.begin(), good.begin() + 1000}); }},
  };
  for (const auto& [name, damage] : cases) {
    SCOPED_TRACE(name);
    damage();
    // Unlike UseAtlasFile, Load must not fail here: a bad atlas costs a bake, not the font.
    const auto font = Font::Load(ttf, &error);
    ASSERT_NE(font, nullptr) << error;
    ExpectSameAtlas(*fresh, *font);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
