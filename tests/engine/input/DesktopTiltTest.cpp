/*
 * Feeds DesktopTilt simulated keys, pointers, a stick and controller gravity, and checks the
 * accelerometer-like reading it makes of them. A test sets input on an InputState, lets Hold run
 * both objects through frames at 60 Hz until the easing has settled, then compares the
 * acceleration, pitch or roll. Readings are in g: flat is (0, 0, -1), x grows as the right side
 * goes down and y as the far edge does.
 */
#include "engine/input/DesktopTilt.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

void ExpectNear(const Vec3& a, const Vec3& b, float tol, const char* what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

// Update runs before BeginFrame, so whatever the test queued before the call is seen by the first
// Update before the next frame begins. Half a second is about 30 steps.
void Hold(DesktopTilt& tilt, InputState& input, float seconds) {
  for (float t = 0.0f; t < seconds; t += kFrame) {
    tilt.Update(input, kFrame);
    input.BeginFrame();
  }
}

TEST(DesktopTilt, FlatReadsStraightDown) {
  DesktopTilt tilt;
  InputState input;
  Hold(tilt, input, 0.5f);
  ExpectNear(tilt.acceleration(), Vec3(0, 0, -1), 1e-6f, "flat");
}

TEST(DesktopTilt, KeysTipThePoseWhichEasesThereAndBack) {
  struct Case {
    Key key;
    Vec3 sign;  // the direction of the horizontal part of the reading
  };
  const Case cases[] = {{Key::Right, {1, 0, 0}}, {Key::D, {1, 0, 0}}, {Key::Left, {-1, 0, 0}}, {Key::A, {-1, 0, 0}},
                        {Key::Up, {0, 1, 0}},    {Key::W, {0, 1, 0}}, {Key::Down, {0, -1, 0}}, {Key::S, {0, -1, 0}}};
  // The horizontal part of a unit gravity vector is the sine of the tilt angle: 30 degrees would
  // read 0.5.
  const float full = std::sin(glm::radians(DesktopTiltTuning{}.keyTiltDegrees));
  for (const Case& c : cases) {
    DesktopTilt tilt;
    InputState input;
    input.SetKey(c.key, true);
    tilt.Update(input, kFrame);
    // Projecting onto the expected direction lets one check serve all the keys: for Left, a
    // reading with x at -0.3 gives 0.3.
    const float firstFrame = glm::dot(tilt.acceleration(), c.sign);
    EXPECT_GT(firstFrame, 0.0f);
    EXPECT_LT(firstFrame, 0.2f * full) << "eases in, no jump";
    Hold(tilt, input, 1.0f);
    EXPECT_NEAR(glm::dot(tilt.acceleration(), c.sign), full, 0.01f);
    // Tilting only turns the gravity vector; its length has to stay 1 g.
    EXPECT_NEAR(glm::length(tilt.acceleration()), 1.0f, 1e-5f);
    input.SetKey(c.key, false);
    Hold(tilt, input, 1.0f);
    ExpectNear(tilt.acceleration(), Vec3(0, 0, -1), 0.01f, "back to flat");
  }
}

// The keys tilt through the bindings: a direction moved to another key tilts from it and no longer from its old
// key; its letter keeps tilting until an action takes that letter.
TEST(DesktopTilt, ARemappedTiltKeyTiltsAndItsOldKeyDoesNot) {
  constexpr KeyCode I = 12;
  struct Case {
    KeyCode key;
    float pitchSign;  // 0: no tilt
  };
  // The bindings live in the InputState, so one instance serves all the cases, while each case
  // gets a new DesktopTilt that starts level. The key must therefore be released before the next
  // case.
  InputState input;
  ASSERT_EQ(input.bindings().Bind(Action::TiltUp, I), KeyBindings::Outcome::Bound);
  // Giving S to another action is what stops it tilting; the Down arrow keeps its binding and
  // still tilts.
  ASSERT_EQ(input.bindings().Bind(Action::Calibrate, keys::S), KeyBindings::Outcome::Bound);
  const Case cases[] = {{I, 1.0f}, {keys::Up, 0.0f}, {keys::W, 1.0f}, {keys::Down, -1.0f}, {keys::S, 0.0f}};
  for (const Case& c : cases) {
    DesktopTilt tilt;
    input.SetKeyCode(c.key, true);
    Hold(tilt, input, 1.0f);
    input.SetKeyCode(c.key, false);
    // Exactly 0, not nearly: a key that no longer tilts must not start any easing.
    if (c.pitchSign == 0.0f) EXPECT_EQ(tilt.pitch(), 0.0f) << "key " << c.key;
    else EXPECT_GT(tilt.pitch() * c.pitchSign, 0.3f) << "key " << c.key;
  }
}

TEST(DesktopTilt, ForwardTiltPushesTheBallUpTheScreen) {
  // The tilt controls push along +z (away from the camera) for a positive y reading and along +x for x.
  DesktopTilt tilt;
  InputState input;
  input.SetKey(Key::Up, true);
  input.SetKey(Key::Right, true);
  Hold(tilt, input, 1.0f);
  EXPECT_GT(tilt.acceleration().y, 0.3f);
  EXPECT_GT(tilt.acceleration().x, 0.3f);
  EXPECT_LT(tilt.acceleration().z, -0.7f);
}

TEST(DesktopTilt, MouseDragTiltsStickTiltsTapsDoNot) {
  DesktopTilt tilt;
  InputState input;
  input.PushPointer({PointerEvent::Type::Down, {100, 500}, 0});
  // The pointer has moved 3 pixels across and 2 up, too little to start a drag.
  input.PushPointer({PointerEvent::Type::Move, {103, 498}, 0});  // within the dead zone: a tap
  Hold(tilt, input, 0.5f);
  EXPECT_FALSE(tilt.dragging());
  ExpectNear(tilt.acceleration(), Vec3(0, 0, -1), 1e-6f, "a tap");

  // Screen y grows downwards, so going from 500 to 400 is a move up and gives a positive y
  // reading.
  input.PushPointer({PointerEvent::Type::Move, {200, 400}, 0});  // right and up by 100 pixels
  Hold(tilt, input, 1.5f);
  EXPECT_TRUE(tilt.dragging());
  // The y reading is compared with the sine of the pitch alone although the drag also rolls; x
  // gets only a lower bound.
  const float expected = std::sin(glm::radians(100.0f * DesktopTiltTuning{}.dragDegreesPerPixel));
  EXPECT_NEAR(tilt.acceleration().y, expected, 0.02f);
  EXPECT_GT(tilt.acceleration().x, 0.2f);
  input.PushPointer({PointerEvent::Type::Up, {200, 400}, 0});
  Hold(tilt, input, 1.5f);
  ExpectNear(tilt.acceleration(), Vec3(0, 0, -1), 0.01f, "released");

  input.SetLeftStick({0.1f, -1.0f});  // x inside the dead zone
  Hold(tilt, input, 1.5f);
  EXPECT_NEAR(tilt.acceleration().x, 0.0f, 1e-4f);
  // A stick pulled fully down tilts as far as a held key does, so the key's angle is the expected
  // one.
  EXPECT_NEAR(tilt.acceleration().y, -std::sin(glm::radians(DesktopTiltTuning{}.keyTiltDegrees)), 0.01f);
}

// A finger's drag tilts only where the tuning says so (a browser without device motion), and only the first
// finger: a second one is a tap on the buttons.
TEST(DesktopTilt, FirstFingerDragsOnlyWhenTouchDrags) {
  for (const bool touchDrags : {false, true}) {
    SCOPED_TRACE(touchDrags ? "touch drags" : "touches are taps");
    DesktopTiltTuning tuning;
    tuning.touchDrags = touchDrags;
    DesktopTilt tilt(tuning);
    InputState input;
    // The finger with id 2 touches first and alone, yet tilts nothing in either mode: the id
    // decides which finger drags, not the order of arrival.
    input.PushPointer({PointerEvent::Type::Down, {300, 600}, 2});
    input.PushPointer({PointerEvent::Type::Move, {300, 400}, 2});
    Hold(tilt, input, 1.0f);
    ExpectNear(tilt.acceleration(), Vec3(0, 0, -1), 1e-6f, "the second finger");
    input.PushPointer({PointerEvent::Type::Down, {100, 500}, 1});
    input.PushPointer({PointerEvent::Type::Move, {100, 400}, 1});  // up by 100 pixels
    Hold(tilt, input, 1.5f);
    EXPECT_EQ(tilt.dragging(), touchDrags);
    // The same 100-pixel drag must read as no tilt at all when touches are taps.
    const float expected = touchDrags ? std::sin(glm::radians(100.0f * tuning.dragDegreesPerPixel)) : 0.0f;
    EXPECT_NEAR(tilt.acceleration().y, expected, 0.02f);
  }
}

TEST(DesktopTilt, ControllerSensorAxesBecomeThePhonesAxes) {
  struct Case {
    Vec3 sensor;  // m/s^2 as SDL reports it
    Vec3 expected;
    const char* what;
  };
  const float g = 9.80665f;
  const float s = std::sqrt(0.5f) * g;
  // The rows agree on one mapping, after dividing by g: the reading's x is the sensor's x negated,
  // its y is the sensor's z, and its z is the sensor's y negated. At 45 degrees each of the two
  // parts is about 6.93 m/s^2, or 0.707 g.
  const Case cases[] = {
      {{0, g, 0}, {0, 0, -1}, "lying flat"},
      {{-s, s, 0}, {std::sqrt(0.5f), 0, -std::sqrt(0.5f)}, "right side down"},
      {{0, s, s}, {0, std::sqrt(0.5f), -std::sqrt(0.5f)}, "far edge down"},
      {{0, 0, g}, {0, 1, 0}, "standing on its near edge, face to the player"},
  };
  for (const Case& c : cases) ExpectNear(DesktopTilt::FromControllerSensor(c.sensor), c.expected, 1e-5f, c.what);
}

TEST(DesktopTilt, ControllerPoseIsTheBaseTheOtherInputsAddTo) {
  DesktopTilt tilt;
  InputState input;
  const float g = 9.80665f;
  // A roll of 0.3 radians to the right: the sensor's x of -g sin 0.3 becomes a reading of about
  // (0.296, 0, -0.955).
  const Vec3 rightDown = DesktopTilt::FromControllerSensor({-g * std::sin(0.3f), g * std::cos(0.3f), 0});
  tilt.SetControllerGravity(rightDown);
  Hold(tilt, input, 0.5f);
  EXPECT_NEAR(tilt.roll(), 0.3f, 1e-3f);
  EXPECT_NEAR(tilt.pitch(), 0.0f, 1e-3f);
  input.SetKey(Key::Up, true);
  Hold(tilt, input, 1.0f);
  EXPECT_NEAR(tilt.pitch(), glm::radians(DesktopTiltTuning{}.keyTiltDegrees), 0.01f);
  // The key adds pitch on top of the controller's pose and must leave its roll alone.
  EXPECT_NEAR(tilt.roll(), 0.3f, 1e-3f);
  // An empty value takes the controller's pose away, so with the key released too, the tilt has to
  // ease back to flat.
  tilt.SetControllerGravity(std::nullopt);
  input.SetKey(Key::Up, false);
  Hold(tilt, input, 1.5f);
  ExpectNear(tilt.acceleration(), Vec3(0, 0, -1), 0.01f, "controller gone, keys released");
}

}  // namespace
}  // namespace engine
