// Which button a tap reaches, pointer clicks, and keyboard focus.
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <string>

#include "UiTestScene.h"
#include "engine/input/InputState.h"

namespace engine::ui {
namespace {

// Sends taps, pointer events and keys at small sets of buttons and checks the click counters and
// the focus. Direct taps act at once and return what they hit, while pointer events and keys are
// queued in the input state and take effect in the next frame. Buttons are placed in units from
// the centre with y up, taps in pixels with y down. On this screen a unit is one pixel, so (0,
// 100) in units is (360, 540) in pixels.
class UiSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.StartEmptyScene("Ui");
    engine.Provide<Screen>(&screen);  // 720 x 1280: one pixel per unit, centre at (360, 640)
    engine.Provide<InputState>(&input);
    ui = &UiSystem::Install(engine);
    canvas = &ui_test::Canvas(engine, "Canvas");
  }
  // One frame with these input events.
  void Frame() {
    engine.RunFrame(1.0f / 60.0f);
    input.BeginFrame();
  }
  void Press(Key key) {
    input.SetKey(key, true);
    Frame();
    input.SetKey(key, false);
  }

  Engine engine;
  Screen screen;
  InputState input;
  UiSystem* ui = nullptr;
  SceneObject* canvas = nullptr;
};

TEST_F(UiSystemTest, TapReachesTheTopmostInteractableButton) {
  int back = 0, front = 0;
  Button& backButton = ui_test::PlainButton(engine, "Back", *canvas, {0, 0}, {200, 80}, &back);
  Button& frontButton = ui_test::PlainButton(engine, "Front", *canvas, {50, 0}, {200, 80}, &front);
  // Back spans x 260 to 460 and Front 310 to 510, so 400 lies on both and 280 on Back alone.
  const Vec2 overlap(400, 640), backOnly(280, 640);

  ui->Tap(overlap);
  EXPECT_EQ(front, 1) << "the later sibling is drawn on top and takes the tap";
  EXPECT_EQ(back, 0);

  frontButton.SetInteractable(false);
  const Hit through = ui->Tap(overlap);
  EXPECT_EQ(back, 1) << "a non-interactable button lets the tap through";
  // The hit also lists the buttons the tap went through on its way down, here the one that cannot
  // be pressed.
  ASSERT_EQ(through.passed.size(), 1u);
  EXPECT_EQ(through.passed[0], &frontButton);

  frontButton.SetInteractable(true);
  frontButton.object().SetActive(false);
  ui->Tap(overlap);
  EXPECT_EQ(back, 2) << "an inactive button takes no part";
  // Front is active and interactable again, so the next tap misses it only because of its
  // position.
  frontButton.object().SetActive(true);

  ui->Tap(backOnly);
  EXPECT_EQ(back, 3);
  EXPECT_EQ(front, 1);
  backButton.SetEnabled(false);
  EXPECT_EQ(ui->Tap(backOnly).button, nullptr) << "a disabled Button component does not click";
}

TEST_F(UiSystemTest, VisibleGraphicsInFrontStopTapsTransparentOnesDoNot) {
  int clicks = 0;
  ui_test::PlainButton(engine, "Button", *canvas, {0, 0}, {200, 80}, &clicks);
  SceneObject& overlay = ui_test::Canvas(engine, "Overlay", 10, false);
  // The panel is larger than the screen, so wherever the button sits, the panel is in front of it.
  Image& white = ui_test::Panel(engine, "White", overlay, {0, 0}, {2000, 2000});
  const Vec2 centre(360, 640);

  const Hit blocked = ui->Tap(centre);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(blocked.blocker, &white.object()) << "a canvas with a higher order is on top";

  white.SetColor(Color(1.0f, 1.0f, 1.0f, 0.0f));
  ui->Tap(centre);
  EXPECT_EQ(clicks, 1) << "a fully transparent image does not stop taps";

  // Each step first undoes the one before, so that a single property explains why the tap gets
  // through.
  white.SetColor(Color(1.0f));
  white.SetRaycastTarget(false);
  ui->Tap(centre);
  EXPECT_EQ(clicks, 2) << "an image that is no raycast target does not stop taps";

  white.SetRaycastTarget(true);
  overlay.GetComponent<Canvas>()->SetEnabled(false);
  ui->Tap(centre);
  EXPECT_EQ(clicks, 3) << "a disabled canvas takes no part";

  overlay.GetComponent<Canvas>()->SetEnabled(true);
  overlay.GetComponent<Canvas>()->SetOrder(-1);
  ui->Tap(centre);
  EXPECT_EQ(clicks, 4) << "an overlay drawn below the button";
}

TEST_F(UiSystemTest, CanvasesStackByOrderAndEqualOrdersByCreation) {
  // Four full-screen canvases with a button each: the tap goes to the topmost one.
  struct Layer {
    const char* name;
    int order;
    int clicks = 0;
    Canvas* canvas = nullptr;
  };
  // The buttons keep pointers to the click counters in this array, which works because its
  // elements never move.
  Layer layers[] = {{"A", 5}, {"B", 0}, {"C", 5}, {"D", -3}};
  for (Layer& l : layers) {
    SceneObject& o = ui_test::Canvas(engine, l.name, l.order, false);
    l.canvas = o.GetComponent<Canvas>();
    ui_test::PlainButton(engine, std::string(l.name) + "Button", o, {0, 0}, {2000, 2000}, &l.clicks);
  }
  // The fixture's own canvas is taken out so that only the four layers compete.
  canvas->SetActive(false);
  const Vec2 centre(360, 640);
  // Clears the counters, taps once and names the layer that was clicked, or "none" if the tap
  // reached no button.
  const auto tapped = [&] {
    for (Layer& l : layers) l.clicks = 0;
    ui->Tap(centre);
    for (const Layer& l : layers)
      if (l.clicks == 1) return std::string(l.name);
    return std::string("none");
  };
  EXPECT_EQ(tapped(), "C") << "of two canvases with the highest order, the later one is on top";
  // With C off, the orders left are A 5, B 0 and D -3. A, then B, then D drop to -5, so the top
  // passes to B, then D, and at last the tie is settled by creation.
  layers[2].canvas->SetEnabled(false);
  EXPECT_EQ(tapped(), "A");
  layers[0].canvas->SetOrder(-5);
  EXPECT_EQ(tapped(), "B") << "order, not creation, puts B over A and D";
  layers[1].canvas->SetOrder(-5);
  EXPECT_EQ(tapped(), "D");
  layers[3].canvas->SetOrder(-5);
  EXPECT_EQ(tapped(), "D") << "A, B and D share an order: the last made is on top";
}

TEST_F(UiSystemTest, ChildGraphicsBelongToTheirButton) {
  int clicks = 0;
  Button& button = ui_test::PlainButton(engine, "Button", *canvas, {0, 0}, {200, 80}, &clicks);
  Image& icon = ui_test::Panel(engine, "Icon", button.object(), {0, 0}, {60, 60});
  // The label is 400 wide and spans x 160 to 560, the button only 260 to 460. A tap at 520 is
  // therefore on the caption but outside the button.
  auto& label = ui_test::Rect(engine, "Label", button.object(), {0, 0}, {400, 40}).AddComponent<Text>();
  label.SetText("A long caption");

  ui->Tap(Vec2(360, 640));
  EXPECT_EQ(clicks, 1) << "the icon in front is part of the button";
  EXPECT_EQ(ui->Tap(Vec2(520, 640)).button, nullptr) << "a caption overflowing the button takes no taps";
  button.SetInteractable(false);
  const Hit hit = ui->Tap(Vec2(360, 640));
  EXPECT_EQ(hit.blocker, nullptr) << "the icon of a non-interactable button does not block either";
  EXPECT_EQ(clicks, 1);
  (void)icon;
}

TEST_F(UiSystemTest, ClickIsAPressAndAReleaseOverTheSameButton) {
  int a = 0, b = 0;
  ui_test::PlainButton(engine, "A", *canvas, {0, 100}, {200, 80}, &a);
  ui_test::PlainButton(engine, "B", *canvas, {0, -100}, {200, 80}, &b);
  // A lies 100 units above the centre and B 100 below, which is y 540 and 740 in pixels.
  const Vec2 onA(360, 540), onB(360, 740);

  input.PushPointer({PointerEvent::Type::Down, onA});
  Frame();
  EXPECT_EQ(a, 0) << "nothing on the press";
  input.PushPointer({PointerEvent::Type::Up, onA});
  Frame();
  EXPECT_EQ(a, 1);

  // Both events fall into one frame and are handled in the order they were pushed.
  input.PushPointer({PointerEvent::Type::Down, onA});
  input.PushPointer({PointerEvent::Type::Up, onB});
  Frame();
  EXPECT_EQ(a, 1) << "released elsewhere: no click";
  EXPECT_EQ(b, 0);

  // Two fingers at once, each on its own button.
  input.PushPointer({PointerEvent::Type::Down, onA, 1});
  // The second finger presses and releases while the first is still down, so the press has to be
  // remembered for each pointer, not once for all.
  input.PushPointer({PointerEvent::Type::Down, onB, 2});
  input.PushPointer({PointerEvent::Type::Up, onB, 2});
  input.PushPointer({PointerEvent::Type::Up, onA, 1});
  Frame();
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
}

TEST_F(UiSystemTest, KeyboardMovesTheFocusAndPressesTheFocusedButton) {
  int top = 0, middle = 0, bottom = 0, right = 0;
  Button& topButton = ui_test::PlainButton(engine, "Top", *canvas, {0, 200}, {200, 80}, &top);
  Button& middleButton = ui_test::PlainButton(engine, "Middle", *canvas, {0, 0}, {200, 80}, &middle);
  Button& bottomButton = ui_test::PlainButton(engine, "Bottom", *canvas, {0, -200}, {200, 80}, &bottom);
  // Right is the last button made but stands beside Middle. The arrows go by position and Tab by
  // hierarchy, so the two ways of moving lead to it from different buttons.
  Button& rightButton = ui_test::PlainButton(engine, "Right", *canvas, {250, 20}, {100, 80}, &right);

  EXPECT_EQ(ui->focused(), nullptr) << "no focus until the keyboard is used";
  Press(Key::Down);
  EXPECT_EQ(ui->focused(), &topButton) << "the first key only shows the focus, on the first button";
  Press(Key::Down);
  EXPECT_EQ(ui->focused(), &middleButton);
  Press(Key::Right);
  EXPECT_EQ(ui->focused(), &rightButton);
  Press(Key::Left);
  EXPECT_EQ(ui->focused(), &middleButton);
  Press(Key::Tab);
  EXPECT_EQ(ui->focused(), &bottomButton) << "Tab goes in hierarchy order";
  Press(Key::Tab);
  EXPECT_EQ(ui->focused(), &rightButton);
  Press(Key::Tab);
  EXPECT_EQ(ui->focused(), &topButton) << "and wraps around";
  // Shift is held around the whole press so that it is down in the frame that sees Tab.
  input.SetKey(Key::Shift, true);
  Press(Key::Tab);
  input.SetKey(Key::Shift, false);
  EXPECT_EQ(ui->focused(), &rightButton) << "Shift+Tab goes back";

  Press(Key::Enter);
  EXPECT_EQ(right, 1);
  input.SetPad(PadButton::DPadUp, true);
  Frame();
  input.SetPad(PadButton::DPadUp, false);
  EXPECT_EQ(ui->focused(), &topButton) << "the d-pad moves the focus too";
  // One press by pad and one by Space, each in its own frame, add up to the two clicks expected of
  // Top.
  input.SetPad(PadButton::A, true);
  Frame();
  input.SetPad(PadButton::A, false);
  Press(Key::Space);
  EXPECT_EQ(top, 2) << "the pad's A and Space press";
  EXPECT_EQ(middle + bottom, 0);

  topButton.SetInteractable(false);
  // The focus is corrected by the next frame, not by the setter itself.
  Frame();
  EXPECT_EQ(ui->focused(), &middleButton) << "the focus leaves a button that cannot be pressed";

  // The corner lies on no button, so the pointer press alone is what hides the focus.
  input.PushPointer({PointerEvent::Type::Down, Vec2(10, 10)});
  Frame();
  EXPECT_EQ(ui->focused(), nullptr) << "the pointer hides the focus";
}

TEST_F(UiSystemTest, FocusStaysOnTheTopmostCanvasWithButtons) {
  int under = 0, dialog = 0;
  ui_test::PlainButton(engine, "Under", *canvas, {0, 0}, {200, 80}, &under);
  SceneObject& dialogCanvas = ui_test::Canvas(engine, "Dialog", 5);
  Button& ok = ui_test::PlainButton(engine, "Ok", dialogCanvas, {0, -300}, {200, 80}, &dialog);
  SceneObject& noise = ui_test::Canvas(engine, "Noise", 50, false);
  // Noise has the highest order, yet without navigation it is passed over when a canvas is chosen
  // for the focus. Its button is far from Ok, so it does not cover it when Enter is pressed
  // either.
  noise.GetComponent<Canvas>()->SetNavigation(false);
  ui_test::PlainButton(engine, "NoNavigation", noise, {0, 400});

  Press(Key::Tab);
  // The dialog has a single button, so a second Tab wraps round to the same one.
  Press(Key::Tab);
  EXPECT_EQ(ui->focused(), &ok) << "only the dialog's buttons, and not those of a canvas without navigation";
  Press(Key::Enter);
  EXPECT_EQ(dialog, 1);

  dialogCanvas.GetComponent<Canvas>()->SetEnabled(false);
  Frame();
  ASSERT_NE(ui->focused(), nullptr);
  EXPECT_EQ(ui->focused()->object().name(), "Under") << "the focus follows to the next screen";

  // A visible overlay without buttons in front: Enter reaches the focused button through the same hit as a tap.
  SceneObject& white = ui_test::Canvas(engine, "White", 20, false);
  ui_test::Panel(engine, "Cover", white, {0, 0}, {4000, 4000});
  // White has no button to take the focus, so Under keeps it; the press still fails because the
  // panel is what the hit finds first.
  Press(Key::Enter);
  EXPECT_EQ(under, 0) << "covered";
}

}  // namespace
}  // namespace engine::ui
