/*
 * Checks that fonts are shared within one engine and kept apart between engines. FontLibrary::Of
 * finds the engine's library, and Find reads a font through the content folders given to
 * SetAssets, so those must be set before a font can be found. A failed Find returns null and
 * writes its reason.
 */
#include "engine/render/FontLibrary.h"

#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/platform/Engine.h"
#include "engine/render/Font.h"

namespace engine {
namespace {

const char* const kFont = "Fonts/DejaVuSans-Bold.ttf";

TEST(FontLibrary, EveryUserOfAnEngineGetsTheSameCopyOfAFont) {
  Engine engine;
  engine.SetAssets(std::make_unique<Assets>(
      engine, std::vector<std::filesystem::path>{std::string(TILTSCAPE_BUILD_DIR) + "/content"}));
  FontLibrary& library = FontLibrary::Of(engine);
  EXPECT_EQ(&FontLibrary::Of(engine), &library);
  std::string why;
  const Font* font = library.Find(kFont, &why);
  ASSERT_NE(font, nullptr) << why;
  EXPECT_GT(font->atlasWidth(), 0);
  EXPECT_EQ(FontLibrary::Of(engine).Find(kFont, &why), font);

  Engine other;  // another engine reads its own copy
  other.SetAssets(std::make_unique<Assets>(
      other, std::vector<std::filesystem::path>{std::string(TILTSCAPE_BUILD_DIR) + "/content"}));
  const Font* its = FontLibrary::Of(other).Find(kFont, &why);
  ASSERT_NE(its, nullptr) << why;
  EXPECT_NE(its, font);
}

TEST(FontLibrary, AFontThatCannotBeReadSaysWhyOnEveryRequest) {
  Engine engine;
  std::string why;
  EXPECT_EQ(FontLibrary::Of(engine).Find(kFont, &why), nullptr);
  EXPECT_EQ(why, "no content folders, so no font 'Fonts/DejaVuSans-Bold.ttf'");

  // The library has already been asked once without folders; the new reason below shows it looks
  // at the engine's assets at each request.
  engine.SetAssets(std::make_unique<Assets>(
      engine, std::vector<std::filesystem::path>{std::string(TILTSCAPE_BUILD_DIR) + "/content"}));
  for (int request = 0; request < 2; ++request) {
    // Cleared so that the second request must write the reason itself and not pass on the first
    // one's text.
    why.clear();
    EXPECT_EQ(FontLibrary::Of(engine).Find("Fonts/Missing.ttf", &why), nullptr);
    EXPECT_EQ(why, "no font 'Fonts/Missing.ttf' in the content folders") << "request " << request;
  }
}

}  // namespace
}  // namespace engine
