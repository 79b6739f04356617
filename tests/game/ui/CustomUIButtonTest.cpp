// Showing, hiding and tapping the animated buttons.
#include "game/ui/CustomUIButton.h"

#include "WidgetTestScene.h"
#include "engine/ui/Button.h"
#include "game/ui/CustomUIButtonIcon.h"

using namespace widget_test;
using engine::Vec2;
using engine::Vec3;
using game::Rgba8;

namespace {

// Drives animated buttons frame by frame and reads back position, colours, active state and
// interactability after each stretch of time. Each test first builds a button whose layout place
// becomes its visible place, with the hidden place 20 units below. Show and Hide then start
// one-second animations that move on only while Run steps frames, so the checks sit at chosen
// moments before, during and after an animation. Taps go through the UI system or straight to
// ExecuteClick, and the played sounds land in a shared list.
class CustomUIButtonTest : public WidgetTest {};

TEST_F(CustomUIButtonTest, CreationKeepsTheLayoutAndShowsTheIdleBackground) {
  game::CustomUIButton& b = MakeButton();
  EXPECT_EQ(b.visiblePos(), Vec3(0, 100, 0));
  EXPECT_EQ(b.hiddenPos(), Vec3(0, 80, 0));
  ExpectColor(BackgroundOf(b).color(), Rgba8(255, 255, 255, 200), "background");
  ExpectColor(LabelOf(b).color(), engine::Color(1.0f), "the label keeps its layout colour");
}

TEST_F(CustomUIButtonTest, ShowAfterADelayWaitsInvisibleThenSlidesUpForOneSecond) {
  game::CustomUIButton& b = MakeButton();
  b.Hide(true);
  ASSERT_FALSE(b.object().activeSelf());

  b.Show(0.3f);
  EXPECT_TRUE(b.object().activeSelf()) << "active at once";
  Run(0.25f);
  EXPECT_FALSE(b.interactable()) << "not before the delay";
  EXPECT_EQ(LabelOf(b).color().a, 0.0f);
  EXPECT_EQ(BackgroundOf(b).color().a, 0.0f);
  EXPECT_EQ(PositionOf(b), b.hiddenPos());

  Run(0.1f);
  EXPECT_TRUE(b.interactable()) << "interactable once the delay is over";
  // Out-expo at half time gives 1 - 2^-5, about 0.97, so y is near 80 + 20 * 0.97 = 99.4, between
  // the two limits below.
  Run(0.45f);  // half-way: out-expo is 97% there
  EXPECT_GT(PositionOf(b).y, 99.0f);
  EXPECT_LT(PositionOf(b).y, 100.0f) << "still sliding";
  EXPECT_GT(LabelOf(b).color().a, 0.9f);
  Run(0.55f);
  EXPECT_NEAR(PositionOf(b).y, 100.0f, 0.02f);
  ExpectColor(LabelOf(b).color(), Rgba8(88, 8, 251, 255), "label shown");
  ExpectColor(BackgroundOf(b).color(), Rgba8(255, 255, 255, 200), "background shown");
  EXPECT_TRUE(b.object().activeSelf());
}

// The disabled alphas are about half the normal ones: 127 against 255 for the label and 100
// against 200 for the background.
TEST_F(CustomUIButtonTest, ShowAsDisabledFadesToTheDisabledColoursAndStaysNonInteractable) {
  game::CustomUIButton& b = MakeButton();
  b.Hide(true);
  b.Show(0.0f, true);
  Run(1.2f);
  EXPECT_FALSE(b.interactable());
  ExpectColor(LabelOf(b).color(), Rgba8(88, 8, 251, 127), "disabled label");
  ExpectColor(BackgroundOf(b).color(), Rgba8(255, 255, 255, 100), "disabled background");
  // Screen y runs downwards, so a button 100 units above the centre of the 720 x 1280 canvas is
  // tapped at (360, 540).
  EXPECT_EQ(engine::ui::UiSystem::Of(engine).Tap(Vec2(360, 540)).button, nullptr) << "a tap does nothing";
}

// The two rounds hide right after the Show call and half-way through the slide; the number in the
// name keeps the two buttons apart.
TEST_F(CustomUIButtonTest, ImmediateHideEndsAtOnceAlsoInTheMiddleOfAShow) {
  for (const float showFor : {0.0f, 0.5f}) {
    game::CustomUIButton& b = MakeButton("Button" + std::to_string(showFor));
    b.Hide(true);
    b.Show();
    Run(showFor);
    b.Hide(true);
    EXPECT_FALSE(b.object().activeSelf()) << showFor;
    EXPECT_FALSE(b.interactable());
    EXPECT_EQ(PositionOf(b), b.hiddenPos());
    EXPECT_EQ(LabelOf(b).color().a, 0.0f);
    EXPECT_EQ(BackgroundOf(b).color().a, 0.0f);
    // An inactive button could hide a show that is still pending, so it is made active again and
    // given half a second in which nothing may move.
    b.object().SetActive(true);
    Run(0.5f);
    EXPECT_EQ(PositionOf(b), b.hiddenPos()) << "the show was stopped";
  }
}

TEST_F(CustomUIButtonTest, HideMidShowJumpsToTheVisiblePlaceAndFadesFromTheColoursReached) {
  game::CustomUIButton& b = MakeButton();
  b.Hide(true);
  b.Show();
  Run(0.1f);  // one frame of waiting, then five of the show: about 29% of the way
  const float labelAlpha = LabelOf(b).color().a;
  const float imageAlpha = BackgroundOf(b).color().a;
  // The show must be caught part-way. With a label already at full alpha, a fade that wrongly
  // started from the full colour would pass the checks below as well.
  ASSERT_GT(labelAlpha, 0.3f);
  ASSERT_LT(labelAlpha, 0.95f);
  ASSERT_LT(PositionOf(b).y, 99.0f);

  b.Hide();
  EXPECT_FALSE(b.interactable());
  Run(kFrame);  // the hide waits its delay of 0 until the next frame, then sets its start (t = 0)
  EXPECT_NEAR(PositionOf(b).y, 100.0f, 0.01f) << "the slide down starts at the visible place";
  EXPECT_NEAR(LabelOf(b).color().a, labelAlpha, 0.01f) << "the fade starts from the half-shown colour";
  EXPECT_NEAR(BackgroundOf(b).color().a, imageAlpha, 0.01f);
  Run(0.3f);
  // On an out-expo curve 0.3 s leaves 2^-3 = 0.125 of the way: y is about 82.5, just under the
  // limit of 83, and the alpha is well under a fifth of its start.
  EXPECT_LT(LabelOf(b).color().a, labelAlpha * 0.2f);
  EXPECT_LT(PositionOf(b).y, 83.0f);
  Run(0.8f);
  EXPECT_FALSE(b.object().activeSelf()) << "inactive once the second is up";
}

// Position and colour restart differently: the slide begins again at the hidden place, while the
// colours start from what is on screen, so the label doesn't blink.
TEST_F(CustomUIButtonTest, ShowOnAShownButtonSlidesUpAgainWithColoursAsTheyWere) {
  game::CustomUIButton& b = MakeButton();
  b.Hide(true);
  b.Show();
  Run(1.2f);
  b.Show();
  Run(kFrame);
  EXPECT_NEAR(PositionOf(b).y, 80.0f, 0.01f) << "jumped down 20 units";
  ExpectColor(LabelOf(b).color(), Rgba8(88, 8, 251, 255), "label stays shown", 2.0f / 255.0f);
  Run(1.0f);
  EXPECT_NEAR(PositionOf(b).y, 100.0f, 0.02f);
}

TEST_F(CustomUIButtonTest, TapFeedbackRestartsOnASecondTapAndAHideStopsIt) {
  game::CustomUIButton& b = MakeButton();
  std::vector<std::string> order;
  // The callback reads the number of sounds at the moment it runs, so the recorded text proves the
  // order of sound and callback.
  b.SetClickCallback([&] { order.push_back("callback after " + std::to_string(sounds.size()) + " sound"); });
  engine::ui::UiSystem& ui = engine::ui::UiSystem::Of(engine);
  const Vec2 centre(360, 540);

  ui.Tap(centre);
  ExpectColor(BackgroundOf(b).color(), Rgba8(255, 255, 255, 250), "pressed");
  EXPECT_EQ(sounds, std::vector<std::string>{"tap-feedback@1.0"});
  EXPECT_EQ(order, std::vector<std::string>{"callback after 1 sound"}) << "the sound comes before the callback";
  Run(0.3f);
  const float easing = BackgroundOf(b).color().a;
  EXPECT_LT(easing, 250.0f / 255.0f);
  EXPECT_GT(easing, 200.0f / 255.0f);

  ui.Tap(centre);
  ExpectColor(BackgroundOf(b).color(), Rgba8(255, 255, 255, 250), "back to pressed on the second tap");
  // Without a restart, the first tap's easing would by now have pulled the background below 250.
  Run(0.08f);
  ExpectColor(BackgroundOf(b).color(), Rgba8(255, 255, 255, 250), "stays pressed for 0.1 s");
  Run(1.2f);
  ExpectColor(BackgroundOf(b).color(), Rgba8(255, 255, 255, 200), "eased back up");

  ui.Tap(centre);
  Run(0.2f);
  const float reached = BackgroundOf(b).color().a;
  b.Hide();
  Run(kFrame);
  EXPECT_NEAR(BackgroundOf(b).color().a, reached, 0.001f) << "the fade-out starts where the feedback was";
  Run(0.1f);
  // On an out-expo curve 0.1 s of fading leaves about half the alpha, so 0.6 leaves some room; a
  // feedback still running would pull it back towards 200.
  EXPECT_LT(BackgroundOf(b).color().a, 0.6f * reached) << "and the feedback no longer pulls it back up";
  Run(1.0f);
  EXPECT_FALSE(b.object().activeSelf());
}

// No callback is set here, so the click has to cope with an empty one and still do the rest.
TEST_F(CustomUIButtonTest, AClickWithoutCallbackStillFlashesAndSounds) {
  game::CustomUIButton& b = MakeButton();
  b.ExecuteClick();
  ExpectColor(BackgroundOf(b).color(), Rgba8(255, 255, 255, 250), "pressed");
  EXPECT_EQ(sounds.size(), 1u);
}

TEST_F(CustomUIButtonTest, IconButtonAlwaysBecomesInteractableAndFadesItsIcon) {
  engine::ui::Button& button = ui_test::PlainButton(engine, "Retry", *canvas, {0, 0}, {120, 120});
  // The icon is in place before the component is added and is never handed to it; the component
  // has to find it among the button's children.
  engine::ui::Image& icon = ui_test::Panel(engine, "Icon", button.object(), {0, 0}, {60, 60});
  game::CustomUIButtonIcon& b = button.object().AddComponent<game::CustomUIButtonIcon>();
  b.Hide(true);
  ExpectColor(icon.color(), Rgba8(88, 8, 251, 0), "icon hidden");
  EXPECT_EQ(PositionOf(b), Vec3(0, -20, 0));
  b.Show(0.2f);
  Run(0.15f);
  EXPECT_FALSE(b.interactable());
  Run(1.2f);
  EXPECT_TRUE(b.interactable());
  ExpectColor(icon.color(), Rgba8(88, 8, 251, 255), "icon shown");
  ExpectColor(BackgroundOf(b).color(), Rgba8(255, 255, 255, 200), "background shown");
  b.ExecuteClick();
  ExpectColor(BackgroundOf(b).color(), Rgba8(255, 255, 255, 250), "pressed");
  b.Hide();
  Run(1.1f);
  EXPECT_FALSE(b.object().activeSelf());
  ExpectColor(icon.color(), Rgba8(88, 8, 251, 0), "icon faded out");
}

}  // namespace
