// A prompt's hold on the keyboard: the named keys and the actions read as up while held, the key codes still
// read, and a release only takes effect when the next frame's input begins.
#include "engine/input/InputState.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(InputStateHold, HeldKeysReadAsUpToMenusAndActionsButStillByCodeUntilTheNextFrameAfterRelease) {
  InputState input;
  input.HoldKeys();
  input.SetKey(Key::Escape, true);
  input.SetKeyCode(keys::Escape, true);
  EXPECT_FALSE(input.KeyPressed(Key::Escape));
  EXPECT_FALSE(input.KeyDown(Key::Escape));
  EXPECT_FALSE(input.ActionPressed(Action::Pause));
  EXPECT_FALSE(input.ActionDown(Action::Pause));
  EXPECT_TRUE(input.KeyCodePressed(keys::Escape));
  EXPECT_EQ(input.firstKeyCodePressed(), keys::Escape);

  input.ReleaseKeys();
  EXPECT_TRUE(input.keysHeld()) << "the key that answered the prompt acts nowhere this frame";
  EXPECT_FALSE(input.KeyPressed(Key::Escape));
  input.BeginFrame();
  EXPECT_FALSE(input.keysHeld());
  EXPECT_TRUE(input.KeyDown(Key::Escape)) << "still held down, now seen";
  EXPECT_TRUE(input.ActionDown(Action::Pause));
  EXPECT_FALSE(input.KeyPressed(Key::Escape)) << "it went down in the held frame";

  input.ReleaseKeys();  // without a hold: nothing to release
  input.HoldKeys();
  input.BeginFrame();
  EXPECT_TRUE(input.keysHeld()) << "a hold taken after a release request stands";
}

}  // namespace
}  // namespace engine
