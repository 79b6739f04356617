/*
 * Checks how actions are tied to keys, one at a time through Bind and as a whole set through
 * BindAll, and how a key is looked up again by code, action or name. A refused bind leaves the
 * earlier keys in place, so the tests read the bindings back after each refusal. The letters that
 * double the tilt arrows give way once such a letter is bound to an action. One test copies the
 * bindings into an InputState and follows key presses through it across a BeginFrame.
 */
#include "engine/input/KeyBindings.h"

#include <gtest/gtest.h>

#include "engine/input/InputState.h"

namespace engine {
namespace {

TEST(KeyBindings, ABindingIsRefusedWhenAnotherActionHoldsTheKeyOrTheMenusKeepIt) {
  KeyBindings b;
  // Starts as something other than TiltUp, so the check below passes only if Bind wrote the
  // holder.
  Action holder = Action::Count;
  EXPECT_EQ(b.Bind(Action::Pause, keys::Up, &holder), KeyBindings::Outcome::Taken);
  EXPECT_EQ(holder, Action::TiltUp);
  EXPECT_EQ(b.Get(Action::Pause), keys::Escape);
  EXPECT_EQ(b.Bind(Action::TiltUp, keys::Up), KeyBindings::Outcome::Bound);  // its own key again
  struct Case { KeyCode key; KeyBindings::Outcome outcome; };
  for (const Case& c : {Case{keys::Enter, KeyBindings::Outcome::Reserved}, Case{keys::Tab, KeyBindings::Outcome::Reserved},
                        Case{keys::F11, KeyBindings::Outcome::Reserved}, Case{keys::Space, KeyBindings::Outcome::Reserved},
                        Case{0, KeyBindings::Outcome::Invalid}, Case{keys::LAST + 1, KeyBindings::Outcome::Invalid}}) {
    EXPECT_EQ(b.Bind(Action::Calibrate, c.key), c.outcome) << c.key;
    EXPECT_EQ(b.Get(Action::Calibrate), keys::C);
  }
  EXPECT_EQ(b.Bind(Action::Calibrate, 21 /* R */), KeyBindings::Outcome::Bound);
  EXPECT_EQ(b.ActionFor(21), Action::Calibrate);
  // Calibrate moved from C to 21, and a rebind frees the old key rather than leaving two keys on
  // the action.
  EXPECT_FALSE(b.ActionFor(keys::C));
}

// A stored set binds all at once, so keys may trade places; a set with a shared, reserved or invalid key changes
// nothing.
TEST(KeyBindings, AWholeSetBindsAtOnceOrNotAtAll) {
  KeyBindings b;
  using Keys = std::array<KeyCode, KeyBindings::COUNT>;
  // Entries are indexed by the Action value. Bound one by one, the first entry would be refused as
  // Taken, since Down still belongs to another action.
  const Keys swapped{keys::Down, keys::Up, keys::Right, keys::Left, keys::C, keys::Escape};
  ASSERT_TRUE(b.BindAll(swapped));
  for (std::size_t i = 0; i < KeyBindings::COUNT; ++i) EXPECT_EQ(b.Get(static_cast<Action>(i)), swapped[i]);
  for (const Keys& refused : {Keys{keys::W, keys::S, keys::A, keys::D, keys::W, keys::C},
                              Keys{keys::Up, keys::Down, keys::Left, keys::Right, keys::Escape, keys::Tab},
                              Keys{keys::Up, keys::Down, keys::Left, keys::Right, keys::Escape, 0}}) {
    // The first entry of each refused set differs from the Down now held by TiltUp, so a set
    // applied up to its bad entry would show here.
    EXPECT_FALSE(b.BindAll(refused));
    EXPECT_EQ(b.Get(Action::TiltUp), keys::Down);
    EXPECT_EQ(b.Get(Action::Calibrate), keys::Escape);
  }
}

TEST(KeyBindings, WasdTiltsUntilItsLetterIsBoundToAnAction) {
  KeyBindings b;
  EXPECT_EQ(b.ActionFor(keys::W), Action::TiltUp);
  EXPECT_EQ(b.Bind(Action::Pause, keys::W), KeyBindings::Outcome::Bound);
  EXPECT_EQ(b.ActionFor(keys::W), Action::Pause);
  // Zero stands for no key, which is why Bind refuses it as Invalid.
  EXPECT_EQ(b.Alternative(Action::TiltUp), 0);
  InputState input;
  input.bindings() = b;
  input.SetKeyCode(keys::W, true);
  EXPECT_TRUE(input.ActionPressed(Action::Pause));
  EXPECT_FALSE(input.ActionDown(Action::TiltUp));
  input.SetKeyCode(keys::S, true);
  EXPECT_TRUE(input.ActionDown(Action::TiltDown));
  EXPECT_EQ(input.firstKeyCodePressed(), keys::W);
  input.BeginFrame();
  // BeginFrame drops the presses of the last frame but not the held keys, so S is still down
  // without counting as pressed again.
  EXPECT_FALSE(input.firstKeyCodePressed());
  EXPECT_TRUE(input.ActionDown(Action::TiltDown));
  EXPECT_FALSE(input.ActionPressed(Action::TiltDown));
}

TEST(KeyBindings, NamesReadAsOnTheKeyboard) {
  struct Case { KeyCode key; const char* name; };
  for (const Case& c : {Case{keys::Up, "Up"}, Case{keys::Escape, "Escape"}, Case{keys::A, "A"}, Case{29, "Z"},
                        Case{30, "1"}, Case{39, "0"}, Case{62, "F5"}, Case{300, "Key 300"}})
    EXPECT_EQ(KeyBindings::Name(c.key), c.name);
}

}  // namespace
}  // namespace engine
