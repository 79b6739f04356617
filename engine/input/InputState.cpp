#include "engine/input/InputState.h"

namespace engine {

void InputState::BeginFrame() {
  for (bool& p : _keyPressed) p = false;
  for (bool& p : _padPressed) p = false;
  _pointer.clear();
}

void InputState::SetKey(Key key, bool down) {
  const int i = static_cast<int>(key);
  if (down && !_keyDown[i]) _keyPressed[i] = true;
  _keyDown[i] = down;
}

void InputState::SetPad(PadButton button, bool down) {
  const int i = static_cast<int>(button);
  if (down && !_padDown[i]) _padPressed[i] = true;
  _padDown[i] = down;
}

}  // namespace engine
