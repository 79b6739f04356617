/*
 * Holds the frame's keyboard, controller and pointer state and answers queries on it. BeginFrame
 * must run before a frame's input is written, since it clears the presses and pointer events but
 * leaves what is down. Named keys and actions both resolve to key codes, so one pair of bitsets
 * serves them. While a prompt holds the keyboard, those two kinds of query answer false, but raw
 * code queries still work.
 */
#include "engine/input/InputState.h"

#include <array>

namespace engine {
namespace {

// The codes of each named key, in Key order; 0 where it has one code only.
constexpr std::array<std::array<KeyCode, 2>, static_cast<std::size_t>(Key::Count)> kCodesOf{{
    {keys::Up, 0},      {keys::Down, 0},     {keys::Left, 0},   {keys::Right, 0},
    {keys::W, 0},       {keys::A, 0},        {keys::S, 0},      {keys::D, 0},
    {keys::Enter, keys::KeypadEnter},        {keys::Space, 0},  {keys::Tab, 0},
    {keys::Escape, 0},  {keys::LeftShift, keys::RightShift},
}};

const std::array<KeyCode, 2>& CodesOf(Key key) { return kCodesOf[static_cast<std::size_t>(key)]; }

}  // namespace

void InputState::BeginFrame() {
  for (bool& p : _padPressed) p = false;
  _pointer.clear();
  _codePressed.reset();
  _firstKeyCodePressed.reset();
  _steeringControllerLost = false;
  // The answering key's press was cleared just above, so it cannot read as pressed once the hold
  // ends.
  if (_releasePending) _keysHeld = _releasePending = false;
}

void InputState::SetKeyCode(KeyCode key, bool down) {
  if (key <= 0 || key > keys::LAST) return;
  const auto i = static_cast<std::size_t>(key);
  // Only a change from up to down counts, so a repeated down event makes no second press. A key
  // that goes down and up within one frame still reads as pressed.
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

// Sets the first code only: releasing Enter here leaves KeyDown(Enter) true while the keypad's
// Enter is down.
void InputState::SetKey(Key key, bool down) { SetKeyCode(CodesOf(key)[0], down); }

bool InputState::KeyDown(Key key) const {
  if (_keysHeld) return false;
  for (KeyCode k : CodesOf(key))
    if (k && KeyCodeDown(k)) return true;
  return false;
}

bool InputState::KeyPressed(Key key) const {
  if (_keysHeld) return false;
  for (KeyCode k : CodesOf(key))
    if (k && KeyCodePressed(k)) return true;
  return false;
}

void InputState::SetPad(PadButton button, bool down) {
  const int i = static_cast<int>(button);
  if (down && !_padDown[i]) _padPressed[i] = true;
  _padDown[i] = down;
}

}  // namespace engine
