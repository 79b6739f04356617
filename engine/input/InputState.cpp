#include "engine/input/InputState.h"

namespace engine {

void InputState::BeginFrame() {
  for (bool& p : _keyPressed) p = false;
  for (bool& p : _padPressed) p = false;
  _pointer.clear();
  _codePressed.reset();
  _firstKeyCodePressed.reset();
  if (_releasePending) _keysHeld = _releasePending = false;
}

void InputState::SetKeyCode(KeyCode key, bool down) {
  if (key <= 0 || key > keys::LAST) return;
  const auto i = static_cast<std::size_t>(key);
  if (down && !_codeDown[i]) {
    _codePressed[i] = true;
    if (!_firstKeyCodePressed) _firstKeyCodePressed = key;
  }
  _codeDown[i] = down;
}

bool InputState::KeyCodeDown(KeyCode key) const {
  return key > 0 && key <= keys::LAST && _codeDown[static_cast<std::size_t>(key)];
}

bool InputState::KeyCodePressed(KeyCode key) const {
  return key > 0 && key <= keys::LAST && _codePressed[static_cast<std::size_t>(key)];
}

bool InputState::ActionDown(Action action) const {
  if (_keysHeld) return false;
  for (KeyCode k : {_bindings.Get(action), _bindings.Alternative(action)})
    if (k && KeyCodeDown(k)) return true;
  return false;
}

bool InputState::ActionPressed(Action action) const {
  if (_keysHeld) return false;
  for (KeyCode k : {_bindings.Get(action), _bindings.Alternative(action)})
    if (k && KeyCodePressed(k)) return true;
  return false;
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
