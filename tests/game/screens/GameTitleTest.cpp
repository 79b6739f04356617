// The title's letters: invisible from creation, each fading in linearly over two seconds in the order
// 0, 7, 5, 3, 1, 6, 4, 8, 2 a quarter second apart, only their alpha changing; the callback comes when letter 4
// is in, 3.5 s after Animate.
#include "game/screens/GameTitle.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "../../engine/ui/UiTestScene.h"
#include "engine/platform/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace {

// The step given to each RunFrame and also the unit of the timing tolerances: 2.5 * FRAME is about
// 0.042 s.
constexpr float FRAME = 1.0f / 60.0f;
// The stored alpha is 0.3 and not 0, so a letter that reads as invisible proves that the title
// cleared it.
const engine::Color TINT(1.0f, 0.8f, 0.6f, 0.3f);  // the scene's colour; its alpha is the title's to set

struct GameTitleTest : ::testing::Test {
  engine::Engine engine;
  game::GameTitle* title = nullptr;

  void SetUp() override {
    engine.StartEmptyScene("Title");
    engine::ui::UiSystem::Install(engine);
    engine::SceneObject& canvas = ui_test::Canvas(engine, "Canvas");
    engine::SceneObject& word = ui_test::Rect(engine, "Title", canvas, {0, 0}, {648, 130});
    const std::string text = "TILTSCAPE";
    for (int i = 0; i < 9; ++i) {
      engine::SceneObject& letter =
          ui_test::Rect(engine, "Letter" + std::to_string(i), word, {-288.0f + 72.0f * i, 0}, {72, 130});
      auto& t = letter.AddComponent<engine::ui::Text>();
      t.SetText(text.substr(i, 1));
      t.SetColor(TINT);
    }
    // Added last, once the nine children and their Text components exist, because the tests read
    // letters() before a frame has run.
    title = &word.AddComponent<game::GameTitle>();
  }
};

TEST_F(GameTitleTest, TheLettersAreTheChildrenInOrderAndStartInvisible) {
  ASSERT_EQ(title->letters().size(), 9u);
  const auto& children = title->object().transform().children();
  for (std::size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(title->letters()[i], children[i]->object().GetComponent<engine::ui::Text>()) << i;
    EXPECT_EQ(title->letters()[i]->color().a, 0.0f) << i;
  }
}

TEST_F(GameTitleTest, LettersFadeInTheScatteredOrderAQuarterSecondApartAndTheCallbackComesAtThreeAndAHalf) {
  std::optional<double> called;
  title->Animate([&] { called = engine.time().time; });
  // No frame has run since Animate, so this is still the time at which the animation was asked
  // for.
  const double start = engine.time().time;
  std::array<std::optional<double>, 9> began, done;
  std::array<float, 9> halfway{};  // each letter's alpha one second into its fade
  // The last letter, k = 8, starts at 0.25 * 8 = 2.0 s and is in at 4.0 s, so 4.5 s sees every
  // fade to its end.
  while (engine.time().time - start < 4.5) {
    engine.RunFrame(FRAME);
    const double t = engine.time().time - start;
    for (int i = 0; i < 9; ++i) {
      const engine::Color c = title->letters()[i]->color();
      EXPECT_NEAR(c.r, TINT.r, 1e-6);
      EXPECT_NEAR(c.g, TINT.g, 1e-6);
      EXPECT_NEAR(c.b, TINT.b, 1e-6);
      if (c.a > 0.0f && !began[i]) began[i] = t;
      // A frame adds 1/120 to the alpha, so this threshold is met about two frames before full.
      // That stays inside the 2.5 frames allowed below and does not depend on the sum reaching
      // exactly 1.
      if (c.a >= 1.0f - FRAME && !done[i]) done[i] = t;
    }
    for (int k = 0; k < 9; ++k) {
      const int i = game::GameTitle::SHOW_ORDER[k];
      // Picks the one frame nearest to a second into the fade; for k = 3 that is 1.75 s and letter
      // 3. If no frame matched, the entry would stay 0 and the linearity check would fail.
      if (std::abs(t - (0.25 * k + 1.0)) < FRAME / 2) halfway[i] = title->letters()[i]->color().a;
    }
  }
  // Written out again and not taken from SHOW_ORDER, so a changed constant fails the timing
  // checks.
  const int order[] = {0, 7, 5, 3, 1, 6, 4, 8, 2};
  for (int k = 0; k < 9; ++k) {
    const int i = order[k];
    ASSERT_TRUE(began[i] && done[i]) << "letter " << i;
    EXPECT_NEAR(*began[i], 0.25 * k, 2.5 * FRAME) << "letter " << i << " starts";
    EXPECT_NEAR(*done[i], 0.25 * k + 2.0, 2.5 * FRAME) << "letter " << i << " is in";
    EXPECT_NEAR(halfway[i], 0.5f, 0.02f) << "letter " << i << ": linear";
  }
  ASSERT_TRUE(called);
  // Letter 4 is seventh in the order, k = 6: it starts at 1.5 s and is in two seconds later.
  EXPECT_NEAR(*called - start, 3.5, 2.5 * FRAME);
  EXPECT_LT(*called - start, *done[2]) << "letters 8 and 2 are still fading";
}

}  // namespace
