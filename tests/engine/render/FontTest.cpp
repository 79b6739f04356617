/*
 * Tests a font from its file to the quads of laid-out text, and the refusal of damaged font files.
 * The FontTest cases share one loaded font and only read it, checking its atlas, measuring,
 * alignment, wrapping and decoding of UTF-8. The Font cases work on bytes: FontBytes reads the
 * real file, finds fields through its table directory and patches them, and Font::FromMemory must
 * then return null with a reason that names the file and the fault.
 */
#include "engine/render/Font.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "../../support/HeadlessRun.h"

namespace engine {
namespace {

const char* const kFontPath = TILTSCAPE_BUILD_DIR "/content/Fonts/DejaVuSans-Bold.ttf";

// The font is loaded once for the whole suite and not per test, so no test may change it.
class FontTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    // The static pointer takes ownership from the unique_ptr; TearDownTestSuite deletes it.
    font = Font::Load(kFontPath, &error).release();
    ASSERT_NE(font, nullptr) << error;
  }
  static void TearDownTestSuite() {
    delete font;
    font = nullptr;
  }
  static Font* font;
};
Font* FontTest::font = nullptr;

TEST_F(FontTest, BakesADistanceFieldAtlas) {
  ASSERT_GT(font->atlasWidth(), 0);
  // One byte per pixel. The cast comes before the multiplication, so the product is formed in
  // size_t and not in int.
  ASSERT_EQ(font->atlasPixels().size(), static_cast<std::size_t>(font->atlasWidth()) * font->atlasHeight());
  // Outside every glyph the field is low, inside it is high: both must occur.
  int inside = 0, outside = 0;
  // Counts values above 200 as inside and below 20 as outside; those from 20 to 200, the slopes at
  // the outlines, add 0.
  for (std::uint8_t v : font->atlasPixels()) (v > 200 ? inside : outside) += (v > 200 || v < 20) ? 1 : 0;
  EXPECT_GT(inside, 1000);
  EXPECT_GT(outside, 1000);
}

TEST_F(FontTest, MeasureScalesWithSizeAndLines) {
  TextLayoutOptions o;
  o.size = 20.0f;
  const Vec2 small = font->Measure("SCORE 1200", o);
  o.size = 80.0f;
  const Vec2 large = font->Measure("SCORE 1200", o);
  EXPECT_GT(small.x, 50.0f);
  // From size 20 to 80 is a factor of 4, and width must follow it in proportion; the tolerance is
  // 1 % of the large width.
  EXPECT_NEAR(large.x, small.x * 4.0f, 0.01f * large.x);
  EXPECT_NEAR(large.y, font->LineHeight(80.0f), 1e-3f);
  const TextLayout two = font->Layout("SCORE\n1200", o);
  EXPECT_EQ(two.lineCount, 2);
  EXPECT_NEAR(two.size.y, 2.0f * font->LineHeight(80.0f), 1e-3f);
  // The width of a block is that of its widest line, so breaking the text in two makes it
  // narrower.
  EXPECT_LT(two.size.x, large.x);
  // Spaces advance but draw nothing.
  EXPECT_EQ(font->Layout("A B", o).quads.size(), 2u);
}

TEST_F(FontTest, AlignmentPlacesTheBlockAroundTheAnchor) {
  TextLayoutOptions o;
  o.size = 40.0f;
  const char* text = "TIME UP";
  // Leftmost and rightmost edge of the quads. Without quads lo stays at 1e9 and hi at -1e9, which
  // fails the checks on either edge.
  auto extentX = [](const TextLayout& l) {
    float lo = 1e9f, hi = -1e9f;
    for (const GlyphQuad& q : l.quads) lo = std::min(lo, q.min.x), hi = std::max(hi, q.max.x);
    return std::pair{lo, hi};
  };
  o.align = TextAlign::Left;
  // The anchor is at x = 0. The slack of 6 is there because a quad's edge need not fall exactly on
  // the pen position.
  EXPECT_NEAR(extentX(font->Layout(text, o)).first, 0.0f, 6.0f);
  o.align = TextAlign::Right;
  EXPECT_NEAR(extentX(font->Layout(text, o)).second, 0.0f, 6.0f);
  o.align = TextAlign::Center;
  o.verticalAlign = TextVerticalAlign::Middle;
  const TextLayout centred = font->Layout(text, o);
  const auto [lo, hi] = extentX(centred);
  // The edges lie evenly about 0 when their sum is 0: -90 and 90 give 0, -88 and 92 give 4.
  EXPECT_NEAR(lo + hi, 0.0f, 4.0f);
  // Layout y grows downwards, so a block centred on the anchor starts half its height above it, at
  // a negative y.
  EXPECT_NEAR(centred.origin.y, -centred.size.y * 0.5f, 1e-3f);
  o.verticalAlign = TextVerticalAlign::Bottom;
  for (const GlyphQuad& q : font->Layout(text, o).quads) EXPECT_LE(q.max.y, 8.0f);
}

TEST_F(FontTest, WrapsAtSpacesWithinTheWidth) {
  TextLayoutOptions o;
  o.size = 30.0f;
  const std::string text = "TILT YOUR PHONE TO ROLL THE BALL TO THE EXIT";
  const float full = font->Measure(text, o).x;
  // At 40 % of the full width two lines hold at most 80 % of the text, so at least three are
  // needed.
  o.maxWidth = full * 0.4f;
  const TextLayout wrapped = font->Layout(text, o);
  EXPECT_GE(wrapped.lineCount, 3);
  EXPECT_LE(wrapped.size.x, o.maxWidth + 0.01f);
  // Nothing is lost: every visible character still has its quad.
  std::size_t letters = 0;
  // Spaces have no quad, so only the other characters are counted.
  for (char c : text) letters += c != ' ';
  EXPECT_EQ(wrapped.quads.size(), letters);
}

TEST_F(FontTest, UnknownAndMultiByteCharacters) {
  TextLayoutOptions o;
  // Three inputs: two-byte characters count as one quad each; a valid three-byte character the
  // atlas lacks still takes one quad; and a lead byte with nothing after it takes one quad without
  // the decoder reading on past the end.
  EXPECT_EQ(font->Layout("\xC3\xA9t\xC3\xA9", o).quads.size(), 3u);  // "été"
  EXPECT_EQ(font->Layout("\xE4\xB8\x80", o).quads.size(), 1u);        // shown as '?'
  EXPECT_EQ(font->Layout("\xC3", o).quads.size(), 1u);                // cut short
}

TEST(Font, MissingOrBadFileNamesTheFile) {
  std::string error;
  EXPECT_EQ(Font::Load("/nonexistent/Fonts/None.ttf", &error), nullptr);
  EXPECT_NE(error.find("/nonexistent/Fonts/None.ttf"), std::string::npos);
  EXPECT_EQ(Font::FromMemory({1, 2, 3, 4, 5, 6, 7, 8}, "junk.ttf", &error), nullptr);
  EXPECT_NE(error.find("junk.ttf"), std::string::npos);
}

// The real font, to be damaged: big-endian fields and the tables of its directory.
struct FontBytes {
  std::vector<unsigned char> b;

  FontBytes() {
    std::ifstream in(kFontPath, std::ios::binary);
    b.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Reads go through at(), so an offset outside the file throws and does not read stray memory.
  std::uint32_t U16(std::size_t at) const { return std::uint32_t{b.at(at)} << 8 | b.at(at + 1); }
  std::uint32_t U32(std::size_t at) const { return U16(at) << 16 | U16(at + 2); }
  void Put16(std::size_t at, std::uint32_t v) {
    b.at(at) = static_cast<unsigned char>(v >> 8);
    b.at(at + 1) = static_cast<unsigned char>(v);
  }
  void Put32(std::size_t at, std::uint32_t v) {
    Put16(at, v >> 16);
    Put16(at + 2, v & 0xFFFF);
  }
  // Offset of a table's record in the directory: a 12-byte header, with the table count at 4, then
  // 16 bytes per table, so the third record is at 12 + 32 = 44. A record holds the tag at 0, the
  // table's offset at 8 and its length at 12. A missing tag fails the test and gives 0.
  std::size_t Record(const std::string& tag) const {
    for (std::size_t i = 0; i < U16(4); ++i)
      if (std::string(b.begin() + 12 + 16 * i, b.begin() + 16 + 16 * i) == tag) return 12 + 16 * i;
    ADD_FAILURE() << "no table " << tag;
    return 0;
  }
  std::size_t Table(const std::string& tag) const { return U32(Record(tag) + 8); }
  std::size_t Length(const std::string& tag) const { return U32(Record(tag) + 12); }
  // The furthest end of any table. 20 and 24 are the offset and length fields of the first record,
  // 12 + 8 and 12 + 12. The file may be longer than this, so cutting one byte off the file need
  // not damage a table.
  std::size_t EndOfTables() const {
    std::size_t end = 0;
    for (std::size_t i = 0; i < U16(4); ++i) end = std::max<std::size_t>(end, U32(20 + 16 * i) + U32(24 + 16 * i));
    return end;
  }
  // Each glyph's outline, from loca (the font has long offsets).
  void ForEachGlyph(const std::function<void(std::size_t at, std::size_t length)>& f) {
    // loca holds one offset more than there are glyphs, so entry g + 1 always exists and gives the
    // end of glyph g. A glyph without an outline has length 0, so callers check the length before
    // they touch its fields.
    const std::size_t glyf = Table("glyf"), loca = Table("loca");
    for (std::size_t g = 0; g < U16(Table("maxp") + 4); ++g)
      f(glyf + U32(loca + 4 * g), U32(loca + 4 * g + 4) - U32(loca + 4 * g));
  }
  // Hides the full Unicode map (format 12), so the library reads the basic one (format 4); returns its offset.
  std::size_t UseBasicCharacterMap() {
    const std::size_t cmap = Table("cmap");
    std::size_t basic = 0;
    for (std::size_t i = 0; i < U16(cmap + 2); ++i) {
      // After a 4-byte header, cmap has 8-byte records: platform, encoding and, at + 4, the
      // subtable's offset counted from the start of cmap.
      const std::size_t record = cmap + 4 + 8 * i, sub = cmap + U32(record + 4);
      if (U16(sub) == 12) Put16(record, 7);  // an unknown platform: not read
      if (U16(sub) == 4) basic = sub;
    }
    return basic;
  }
};

TEST(Font, DamagedFontsAreRefusedNamingTheFile) {
  struct Case {
    const char* name;
    std::function<void(FontBytes&)> damage;
    const char* mention;
  };
  // Most cases change one field and leave the rest valid, so the check named in mention is the one
  // that must catch it. Entry 37 of loca is both the end of glyph 36 and the start of glyph 37.
  // The metrics case takes the glyph count from maxp and adds one, the smallest excess.
  const Case cases[] = {
      {"empty", [](FontBytes& f) { f.b.clear(); }, "too short"},
      {"cut inside the header", [](FontBytes& f) { f.b.resize(11); }, "too short"},
      {"cut inside the table directory", [](FontBytes& f) { f.b.resize(100); }, "table directory"},
      {"cut inside cmap", [](FontBytes& f) { f.b.resize(f.Table("cmap") + 100); }, "'cmap' table"},
      {"cut inside glyf", [](FontBytes& f) { f.b.resize(f.Table("glyf") + 1000); }, "'glyf' table"},
      {"cut a byte short of its last table", [](FontBytes& f) { f.b.resize(f.EndOfTables() - 1); },
       "runs past the end of the file"},
      {"a table offset past the end", [](FontBytes& f) { f.Put32(f.Record("glyf") + 8, static_cast<std::uint32_t>(f.b.size())); },
       "'glyf' table (offset"},
      {"loca past the end of glyf",
       [](FontBytes& f) { f.Put32(f.Table("loca") + 4 * 37, static_cast<std::uint32_t>(f.Length("glyf") + 4)); },
       "past the end of the 'glyf' table"},
      {"a needed table missing", [](FontBytes& f) { f.b[f.Record("hmtx")] = 'X'; }, "no 'hmtx' table"},
      {"an em of 0 units", [](FontBytes& f) { f.Put16(f.Table("head") + 18, 0); }, "em size"},
      {"more metrics than glyphs", [](FontBytes& f) { f.Put16(f.Table("hhea") + 34, f.U16(f.Table("maxp") + 4) + 1); },
       "horizontal metrics"},
      {"a character map format the library asserts on",
       [](FontBytes& f) { f.Put16(f.UseBasicCharacterMap(), 2); }, "format 2"},
      {"search fields that lead past the segments",
       [](FontBytes& f) { f.Put16(f.UseBasicCharacterMap() + 12, 0xFFFE); }, "search fields"},
      {"a glyph range past the character map",
       [](FontBytes& f) {
         // In a format 4 subtable the field at + 6 is twice the number of segments n. The arrays
         // of end codes, start codes and deltas take 2n bytes each, so the range offsets start at
         // 16 + 6n: with 10 segments, at 76. The first is made to point far past the subtable.
         const std::size_t sub = f.UseBasicCharacterMap();
         f.Put16(sub + 16 + 6 * (f.U16(sub + 6) / 2), 0xFFF0);
       },
       "lie past its end"},
      {"kerning lookups past the end of GPOS", [](FontBytes& f) { f.Put16(f.Table("GPOS") + 8, 0xFFF0); },
       "'GPOS' table runs past its end"},
      {"glyph boxes inside out",
       [](FontBytes& f) {
         f.ForEachGlyph([&](std::size_t at, std::size_t length) {
           // Sets the right edge one below the left. The mask keeps a left edge of 0 right: 0 - 1
           // becomes 0xFFFF, which reads as -1. Outlines shorter than the 10-byte glyph header
           // have no box.
           if (length >= 10) f.Put16(at + 6, (f.U16(at + 2) - 1) & 0xFFFF);
         });
       },
       "box"},
      {"glyphs made of themselves",
       [](FontBytes& f) {
         std::size_t g = 0;
         f.ForEachGlyph([&](std::size_t at, std::size_t length) {
           // A negative contour count, seen by its top bit, marks a glyph composed of others; the
           // index of its first component is at + 12 and is set to the glyph itself. Following it
           // would never end.
           if (length >= 14 && (f.U16(at) & 0x8000)) f.Put16(at + 12, static_cast<std::uint32_t>(g));
           // Counted for skipped glyphs too, or g would fall out of step with the glyph being
           // visited.
           ++g;
         });
       },
       "made of itself"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FontBytes f;
    ASSERT_GT(f.b.size(), 100000u);
    c.damage(f);
    std::string error;
    EXPECT_EQ(Font::FromMemory(f.b, "Fonts/Damaged.ttf", &error), nullptr);
    EXPECT_NE(error.find("Fonts/Damaged.ttf"), std::string::npos) << error;
    EXPECT_NE(error.find(c.mention), std::string::npos) << error;
  }

  // The checks refuse damage, not the real font read through its other character map.
  FontBytes basic;
  basic.UseBasicCharacterMap();
  std::string error;
  EXPECT_NE(Font::FromMemory(basic.b, "Fonts/Basic.ttf", &error), nullptr) << error;
}

TEST(Font, ADamagedFontFileIsRefusedByItsPath) {
  const std::filesystem::path dir = testing_support::MakeTempDir();
  const std::string path = (dir / "Cut.ttf").string();
  FontBytes f;
  // Half the file still has its header, so the refusal has to come from what is missing further
  // on.
  f.b.resize(f.b.size() / 2);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(f.b.data()), static_cast<std::streamsize>(f.b.size()));
  std::string error;
  EXPECT_EQ(Font::Load(path, &error), nullptr);
  EXPECT_NE(error.find(path), std::string::npos) << error;
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
