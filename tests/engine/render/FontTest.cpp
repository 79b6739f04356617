#include "engine/render/Font.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

const char* const kFontPath = TILTSCAPE_BUILD_DIR "/content/Fonts/DejaVuSans-Bold.ttf";

class FontTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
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
  ASSERT_EQ(font->atlasPixels().size(), static_cast<std::size_t>(font->atlasWidth()) * font->atlasHeight());
  // Outside every glyph the field is low, inside it is high: both must occur.
  int inside = 0, outside = 0;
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
  EXPECT_NEAR(large.x, small.x * 4.0f, 0.01f * large.x);
  EXPECT_NEAR(large.y, font->LineHeight(80.0f), 1e-3f);
  const TextLayout two = font->Layout("SCORE\n1200", o);
  EXPECT_EQ(two.lineCount, 2);
  EXPECT_NEAR(two.size.y, 2.0f * font->LineHeight(80.0f), 1e-3f);
  EXPECT_LT(two.size.x, large.x);
  // Spaces advance but draw nothing.
  EXPECT_EQ(font->Layout("A B", o).quads.size(), 2u);
}

TEST_F(FontTest, AlignmentPlacesTheBlockAroundTheAnchor) {
  TextLayoutOptions o;
  o.size = 40.0f;
  const char* text = "TIME UP";
  auto extentX = [](const TextLayout& l) {
    float lo = 1e9f, hi = -1e9f;
    for (const GlyphQuad& q : l.quads) lo = std::min(lo, q.min.x), hi = std::max(hi, q.max.x);
    return std::pair{lo, hi};
  };
  o.align = TextAlign::Left;
  EXPECT_NEAR(extentX(font->Layout(text, o)).first, 0.0f, 6.0f);
  o.align = TextAlign::Right;
  EXPECT_NEAR(extentX(font->Layout(text, o)).second, 0.0f, 6.0f);
  o.align = TextAlign::Center;
  o.verticalAlign = TextVerticalAlign::Middle;
  const TextLayout centred = font->Layout(text, o);
  const auto [lo, hi] = extentX(centred);
  EXPECT_NEAR(lo + hi, 0.0f, 4.0f);
  EXPECT_NEAR(centred.origin.y, -centred.size.y * 0.5f, 1e-3f);
  o.verticalAlign = TextVerticalAlign::Bottom;
  for (const GlyphQuad& q : font->Layout(text, o).quads) EXPECT_LE(q.max.y, 8.0f);
}

TEST_F(FontTest, WrapsAtSpacesWithinTheWidth) {
  TextLayoutOptions o;
  o.size = 30.0f;
  const std::string text = "TILT YOUR PHONE TO ROLL THE BALL TO THE EXIT";
  const float full = font->Measure(text, o).x;
  o.maxWidth = full * 0.4f;
  const TextLayout wrapped = font->Layout(text, o);
  EXPECT_GE(wrapped.lineCount, 3);
  EXPECT_LE(wrapped.size.x, o.maxWidth + 0.01f);
  // Nothing is lost: every visible character still has its quad.
  std::size_t letters = 0;
  for (char c : text) letters += c != ' ';
  EXPECT_EQ(wrapped.quads.size(), letters);
}

TEST_F(FontTest, UnknownAndMultiByteCharacters) {
  TextLayoutOptions o;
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

}  // namespace
}  // namespace engine
