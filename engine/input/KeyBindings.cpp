/*
 * Keeps one key code per action and decides which keys an action may take. Changes pass through
 * Bind, BindAll or ResetToDefaults, so the bound keys stay valid, unreserved and distinct. The
 * W/A/S/D alternatives are not stored: Alternative works them out from the current bindings on
 * each call, so they give way as soon as a letter is bound and come back when it is freed.
 */
#include "engine/input/KeyBindings.h"

namespace engine {

namespace {

// Indexed by Action, so the order must follow the enum; the keys must also be distinct and
// unreserved, as ResetToDefaults copies them unchecked.
constexpr std::array<KeyCode, KeyBindings::COUNT> kDefaults{keys::Up,    keys::Down,   keys::Left,
                                                            keys::Right, keys::Escape, keys::C};
// The letter that also tilts each way, in Action order.
constexpr std::array<KeyCode, 4> kAlternatives{keys::W, keys::S, keys::A, keys::D};

constexpr const char* kActionNames[KeyBindings::COUNT] = {"Tilt up", "Tilt down", "Tilt left",
                                                          "Tilt right", "Pause", "Calibrate"};

}  // namespace

KeyCode KeyBindings::Default(Action action) { return kDefaults[static_cast<std::size_t>(action)]; }

bool KeyBindings::IsReserved(KeyCode key) {
  switch (key) {
    case keys::Enter: case keys::KeypadEnter: case keys::Space: case keys::Tab: case keys::F11:
    case keys::LeftShift: case keys::RightShift: case keys::LeftAlt: case keys::RightAlt:
      return true;
    default:
      return false;
  }
}

std::string KeyBindings::Name(KeyCode key) {
  // Letters run from 4, so code 6 gives 'A' + 2, which is C.
  if (key >= 4 && key <= 29) return std::string(1, static_cast<char>('A' + (key - 4)));
  if (key >= 30 && key <= 38) return std::string(1, static_cast<char>('1' + (key - 30)));
  // Zero follows 9 in this numbering, so the digit arithmetic above cannot cover it.
  if (key == 39) return "0";
  if (key >= 58 && key <= 69) return "F" + std::to_string(key - 57);
  if (key >= 89 && key <= 97) return "Keypad " + std::to_string(key - 88);
  switch (key) {
    case keys::Enter: return "Enter";
    case keys::Escape: return "Escape";
    case 42: return "Backspace";
    case keys::Tab: return "Tab";
    case keys::Space: return "Space";
    case 45: return "-";
    case 46: return "=";
    case 47: return "[";
    case 48: return "]";
    case 49: return "\\";
    case 51: return ";";
    case 52: return "'";
    case 53: return "`";
    case 54: return ",";
    case 55: return ".";
    case 56: return "/";
    case 57: return "Caps Lock";
    case 73: return "Insert";
    case 74: return "Home";
    case 75: return "Page Up";
    case 76: return "Delete";
    case 77: return "End";
    case 78: return "Page Down";
    case keys::Right: return "Right";
    case keys::Left: return "Left";
    case keys::Down: return "Down";
    case keys::Up: return "Up";
    case keys::KeypadEnter: return "Keypad Enter";
    case 98: return "Keypad 0";
    case 224: return "Left Ctrl";
    case keys::LeftShift: return "Left Shift";
    case keys::LeftAlt: return "Left Alt";
    case 228: return "Right Ctrl";
    case keys::RightShift: return "Right Shift";
    case keys::RightAlt: return "Right Alt";
    default: return "Key " + std::to_string(key);
  }
}

const char* KeyBindings::ActionName(Action action) { return kActionNames[static_cast<std::size_t>(action)]; }

KeyBindings::KeyBindings() { ResetToDefaults(); }

void KeyBindings::ResetToDefaults() { _keys = kDefaults; }

KeyBindings::Outcome KeyBindings::Bind(Action action, KeyCode key, Action* holder) {
  if (key <= 0 || key > keys::LAST) return Outcome::Invalid;
  if (IsReserved(key)) return Outcome::Reserved;
  // The action's own entry is skipped, so binding the key it already has ends in Bound. The holder
  // is written only on Taken.
  for (std::size_t i = 0; i < COUNT; ++i) {
    if (_keys[i] == key && static_cast<Action>(i) != action) {
      if (holder) *holder = static_cast<Action>(i);
      return Outcome::Taken;
    }
  }
  _keys[static_cast<std::size_t>(action)] = key;
  return Outcome::Bound;
}

// The whole set is checked before it is stored, so a refusal leaves the old keys. Keys are
// compared only within the new set, which lets two actions swap keys that Bind would report as
// Taken.
bool KeyBindings::BindAll(const std::array<KeyCode, COUNT>& keys) {
  for (std::size_t i = 0; i < COUNT; ++i) {
    if (keys[i] <= 0 || keys[i] > keys::LAST || IsReserved(keys[i])) return false;
    for (std::size_t j = 0; j < i; ++j)
      if (keys[j] == keys[i]) return false;
  }
  _keys = keys;
  return true;
}

KeyCode KeyBindings::Alternative(Action action) const {
  const auto i = static_cast<std::size_t>(action);
  // Only the tilt actions, 0 to 3, have a letter.
  if (i >= kAlternatives.size()) return 0;
  // A letter bound to any action, even this one, is withheld: with W bound to Pause, TiltUp gets
  // 0.
  for (KeyCode bound : _keys)
    if (bound == kAlternatives[i]) return 0;
  return kAlternatives[i];
}

std::optional<Action> KeyBindings::ActionFor(KeyCode key) const {
  for (std::size_t i = 0; i < COUNT; ++i)
    if (_keys[i] == key) return static_cast<Action>(i);
  for (std::size_t i = 0; i < kAlternatives.size(); ++i)
    if (Alternative(static_cast<Action>(i)) == key) return static_cast<Action>(i);
  return std::nullopt;
}

}  // namespace engine
