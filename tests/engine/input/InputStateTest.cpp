// Keys arrive by code: the menus' named keys are names for codes, and the actions follow the bindings.
// A prompt's hold on the keyboard: the named keys and the actions read as up while held, the key codes still
// read, and a release only takes effect when the next frame's input begins.
#include "engine/input/InputState.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Sets one key code at a time and compares it against the whole list of named keys, so a code that
// also triggered a second name would fail. Both Enter codes lead to one name, as do both Shift
// codes.
TEST(InputState, NamedKeysAreTheirCodesEitherEnterAndEitherShift) {
  struct Case {
    KeyCode code;
    Key key;
  };
  const Case cases[] = {{keys::Up, Key::Up},         {keys::Down, Key::Down},     {keys::Left, Key::Left},
                        {keys::Right, Key::Right},   {keys::W, Key::W},           {keys::A, Key::A},
                        {keys::S, Key::S},           {keys::D, Key::D},           {keys::Enter, Key::Enter},
                        {keys::KeypadEnter, Key::Enter}, {keys::Space, Key::Space}, {keys::Tab, Key::Tab},
                        {keys::Escape, Key::Escape}, {keys::LeftShift, Key::Shift}, {keys::RightShift, Key::Shift}};
  for (const Case& c : cases) {
    InputState input;
    input.SetKeyCode(c.code, true);
    // Relies on Key::Count following the real keys with no gaps in their values.
    for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
      const Key key = static_cast<Key>(k);
      EXPECT_EQ(input.KeyPressed(key), key == c.key) << "code " << c.code << ", key " << k;
      EXPECT_EQ(input.KeyDown(key), key == c.key) << "code " << c.code << ", key " << k;
    }
    input.BeginFrame();
    EXPECT_FALSE(input.KeyPressed(c.key)) << "pressed for one frame";
    EXPECT_TRUE(input.KeyDown(c.key)) << "held";
    // A release shows at once, without waiting for the next frame.
    input.SetKeyCode(c.code, false);
    EXPECT_FALSE(input.KeyDown(c.key));
  }
  InputState input;
  input.SetKey(Key::Escape, true);
  EXPECT_TRUE(input.KeyCodePressed(keys::Escape)) << "a named key sets its code";
}

TEST(InputState, ActionsFollowTheirKeysWhereverTheyAreBound) {
  InputState input;
  constexpr KeyCode P = 19, I = 12;
  // Binding moves Pause from Escape to P and replaces the Up arrow of TiltUp with I.
  ASSERT_EQ(input.bindings().Bind(Action::Pause, P), KeyBindings::Outcome::Bound);
  ASSERT_EQ(input.bindings().Bind(Action::TiltUp, I), KeyBindings::Outcome::Bound);
  input.SetKeyCode(P, true);
  input.SetKeyCode(I, true);
  EXPECT_TRUE(input.ActionPressed(Action::Pause));
  EXPECT_TRUE(input.ActionDown(Action::TiltUp));
  input.BeginFrame();
  EXPECT_FALSE(input.ActionPressed(Action::Pause));
  EXPECT_TRUE(input.ActionDown(Action::Pause));
  // Both new keys go up first, so that a reading below can only come from the old ones.
  input.SetKeyCode(P, false);
  input.SetKeyCode(I, false);

  input.SetKeyCode(keys::Escape, true);
  input.SetKeyCode(keys::Up, true);
  EXPECT_FALSE(input.ActionPressed(Action::Pause)) << "the old pause key";
  EXPECT_FALSE(input.ActionDown(Action::TiltUp)) << "the old tilt key";
  // Named keys do not go through the bindings, so Escape still works in menus after Pause has left
  // it.
  EXPECT_TRUE(input.KeyPressed(Key::Escape)) << "still the menus' Escape";
  input.SetKeyCode(keys::W, true);
  EXPECT_TRUE(input.ActionDown(Action::TiltUp)) << "W still tilts up";
}

TEST(InputStateHold, HeldKeysReadAsUpToMenusAndActionsButStillByCodeUntilTheNextFrameAfterRelease) {
  InputState input;
  // The hold is taken before the key goes down, so menus and actions never see the press itself.
  input.HoldKeys();
  input.SetKey(Key::Escape, true);
  input.SetKeyCode(keys::Escape, true);
  EXPECT_FALSE(input.KeyPressed(Key::Escape));
  EXPECT_FALSE(input.KeyDown(Key::Escape));
  EXPECT_FALSE(input.ActionPressed(Action::Pause));
  EXPECT_FALSE(input.ActionDown(Action::Pause));
  // Codes stay readable during the hold, which lets a prompt learn which key was pressed.
  EXPECT_TRUE(input.KeyCodePressed(keys::Escape));
  EXPECT_EQ(input.firstKeyCodePressed(), keys::Escape);

  // This only asks for the release; the hold lasts until BeginFrame, or the key that answers a
  // prompt would also act on the menu or game behind it.
  input.ReleaseKeys();
  EXPECT_TRUE(input.keysHeld()) << "the key that answered the prompt acts nowhere this frame";
  EXPECT_FALSE(input.KeyPressed(Key::Escape));
  input.BeginFrame();
  EXPECT_FALSE(input.keysHeld());
  EXPECT_TRUE(input.KeyDown(Key::Escape)) << "still held down, now seen";
  EXPECT_TRUE(input.ActionDown(Action::Pause));
  // The press belonged to the frame that has just ended, so after the release the key reads as
  // down but not as newly pressed.
  EXPECT_FALSE(input.KeyPressed(Key::Escape)) << "it went down in the held frame";

  // This call must leave no request pending, or the BeginFrame below would drop the hold taken
  // after it.
  input.ReleaseKeys();  // without a hold: nothing to release
  input.HoldKeys();
  input.BeginFrame();
  EXPECT_TRUE(input.keysHeld()) << "a hold taken after a release request stands";
}

}  // namespace
}  // namespace engine
