// Label and image fades, and when their callbacks run.
#include "game/ui/CustomUILabel.h"

#include "WidgetTestScene.h"
#include "game/ui/CustomUIImage.h"

using namespace widget_test;
using engine::Vec3;
using game::Rgba8;

namespace {

// Checks the fades of labels and then of images, with most attention to when the callback given to
// Show or Hide runs. A label has one animation at a time: a new one replaces the old, whose
// callback is dropped. An image lets overlapping fades run side by side, and both call back.
// Immediate hides set the end state at once and leave the callback uncalled.
class CustomUILabelTest : public WidgetTest {
 protected:
  // The Text is added before the label component, which works on it, and is kept in a member so
  // that tests can read its colour.
  game::CustomUILabel& MakeLabel() {
    engine::SceneObject& o = ui_test::Rect(engine, "Label", *canvas, {0, 300}, {500, 80});
    text = &o.AddComponent<engine::ui::Text>();
    text->SetText("LEVEL 1");
    return o.AddComponent<game::CustomUILabel>();
  }
  engine::ui::Text* text = nullptr;
};

// One second of delay and one of fade put the end at 2.0 s; the checks fall at 0.95 s, 1.45 s and
// 2.05 s.
TEST_F(CustomUILabelTest, ShowAfterADelayCallsBackOnceAtTheEnd) {
  game::CustomUILabel& label = MakeLabel();
  label.Hide(true);
  int calls = 0;
  label.Show(1.0f, [&] { ++calls; });
  Run(0.95f);
  EXPECT_TRUE(label.object().activeSelf());
  EXPECT_EQ(text->color().a, 0.0f) << "transparent during the delay";
  EXPECT_EQ(PositionOf(label), label.hiddenPos());
  Run(0.5f);
  EXPECT_GT(text->color().a, 0.9f);
  EXPECT_EQ(calls, 0);
  Run(0.6f);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(label.object().activeSelf()) << "a shown label stays active";
  ExpectColor(text->color(), Rgba8(255, 255, 255, 255), "shown");
  Run(2.0f);
  EXPECT_EQ(calls, 1) << "once";
}

TEST_F(CustomUILabelTest, ImmediateHideNeverCallsBackAndStaysActive) {
  game::CustomUILabel& label = MakeLabel();
  int calls = 0;
  label.Hide(true, 0.0f, [&] { ++calls; });
  EXPECT_EQ(text->color().a, 0.0f);
  EXPECT_EQ(PositionOf(label), label.hiddenPos());
  Run(2.0f);
  EXPECT_TRUE(label.object().activeSelf());
  EXPECT_EQ(calls, 0);
}

// The show is cut off after 0.2 s. Running 1.2 s more passes the time when it would have ended, so
// a callback still pending would be counted.
TEST_F(CustomUILabelTest, AnInterruptedAnimationNeverCallsBack) {
  game::CustomUILabel& label = MakeLabel();
  label.Hide(true);
  int shown = 0, hidden = 0;
  label.Show(0.0f, [&] { ++shown; });
  Run(0.2f);
  const float reached = text->color().a;
  label.Hide(false, 0.0f, [&] { ++hidden; });
  Run(kFrame);
  EXPECT_NEAR(PositionOf(label).y, 300.0f, 0.01f) << "the hide slides from the visible place";
  EXPECT_NEAR(text->color().a, reached, 0.02f) << "and fades from the colour reached";
  Run(1.2f);
  EXPECT_EQ(shown, 0) << "the interrupted show never calls back";
  EXPECT_EQ(hidden, 1);
  EXPECT_FALSE(label.object().activeSelf());
}

// The order at the end of a hide matters: were the label deactivated after the callback, it would
// undo the Show made inside it, and that second fade would not finish.
TEST_F(CustomUILabelTest, AHideCallbackMayShowTheLabelAgain) {
  game::CustomUILabel& label = MakeLabel();
  int shown = 0;
  label.Hide(false, 0.0f, [&] { label.Show(0.0f, [&] { ++shown; }); });
  Run(2.5f);
  EXPECT_TRUE(label.object().activeSelf()) << "the label is deactivated before its callback runs";
  EXPECT_EQ(shown, 1);
}

class CustomUIImageTest : public WidgetTest {
 protected:
  // The layout colour must be set before the component is added, as the shown and hidden colours
  // come from it.
  game::CustomUIImage& MakeImage(engine::Color layout) {
    image = &ui_test::Panel(engine, "Background", *canvas, {0, 0}, {720, 1280}, layout);
    return image->object().AddComponent<game::CustomUIImage>();
  }
  engine::ui::Image* image = nullptr;
};

TEST_F(CustomUIImageTest, AFreshImageShowsItsLayoutColourAndAnImmediateHideNeverCallsBack) {
  game::CustomUIImage& fade = MakeImage(Rgba8(20, 10, 60, 230));
  ExpectColor(image->color(), Rgba8(20, 10, 60, 230), "layout colour before any Show");
  ExpectColor(fade.hiddenColor(), Rgba8(20, 10, 60, 0), "hidden colour");
  int calls = 0;
  fade.Hide(true, 0.0f, [&] { ++calls; });
  ExpectColor(image->color(), Rgba8(20, 10, 60, 0), "hidden at once");
  Run(1.5f);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(image->object().activeSelf());
}

// The hide runs from 0 to 1.0 s and the show from 0.5 s to 1.5 s. At 1.1 s only the hide has
// ended, at 1.6 s both have.
TEST_F(CustomUIImageTest, OverlappingFadesBothRunToTheEndAndBothCallBack) {
  game::CustomUIImage& fade = MakeImage(Rgba8(255, 255, 255, 255));
  std::vector<std::string> calls;
  fade.Hide(false, 0.0f, [&] { calls.push_back("hidden"); });
  Run(0.5f);
  fade.Show([&] { calls.push_back("shown"); });
  Run(0.6f);
  EXPECT_EQ(calls, std::vector<std::string>{"hidden"});
  Run(0.5f);
  EXPECT_EQ(calls, (std::vector<std::string>{"hidden", "shown"}));
  EXPECT_GT(image->color().a, 0.99f) << "the later fade, to shown, sets the colour last";
}

}  // namespace
