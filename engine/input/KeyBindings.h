#pragma once
// Which key does what, for the six actions a player may move to other keys: the four tilt directions, pause
// and calibrate. Keys are USB HID usage codes (the numbering SDL's scancodes use), so a binding is the same
// key on any keyboard layout and stores as a plain integer.
//
// Every action has one key of its own. A key can serve one action only: binding a key another action holds
// is refused, and so are the keys the menus and the window keep for themselves (Enter, Space, Tab, Shift,
// F11 and the Alt keys). The arrows tilt by default; W, A, S and D tilt as well, each as long as it is not
// bound to an action of its own.
#include <array>
#include <optional>
#include <string>

namespace engine {

using KeyCode = int;

namespace keys {
constexpr KeyCode A = 4, C = 6, D = 7, S = 22, W = 26;
constexpr KeyCode Enter = 40, Escape = 41, Tab = 43, Space = 44;
constexpr KeyCode F11 = 68, Right = 79, Left = 80, Down = 81, Up = 82, KeypadEnter = 88;
constexpr KeyCode LeftShift = 225, LeftAlt = 226, RightShift = 229, RightAlt = 230;
constexpr KeyCode LAST = 511;  // highest code a binding takes
}  // namespace keys

enum class Action { TiltUp, TiltDown, TiltLeft, TiltRight, Pause, Calibrate, Count };

class KeyBindings {
 public:
  static constexpr std::size_t COUNT = static_cast<std::size_t>(Action::Count);

  enum class Outcome {
    Bound,      // the action now has the key (also when it already had it)
    Taken,      // another action holds the key
    Reserved,   // the menus or the window keep the key
    Invalid,    // not a key code
  };

  static KeyCode Default(Action action);
  static bool IsReserved(KeyCode key);
  // "Up", "Escape", "C", "F5"... ; "Key 123" for a code without a name here.
  static std::string Name(KeyCode key);
  static const char* ActionName(Action action);  // "Tilt up", "Pause"...

  KeyBindings();

  KeyCode Get(Action action) const { return _keys[static_cast<std::size_t>(action)]; }
  // Binds the key to the action, unless it is reserved or another action has it; `holder` tells which one.
  Outcome Bind(Action action, KeyCode key, Action* holder = nullptr);
  // Binds every action at once (a stored set, where keys may have moved between actions, even swapped).
  // Refused (false, nothing changes) when a key is invalid or reserved, or two actions share one.
  bool BindAll(const std::array<KeyCode, COUNT>& keys);
  void ResetToDefaults();

  // The W/A/S/D key that also tilts this way while no action is bound to it; 0 for none.
  KeyCode Alternative(Action action) const;
  // The action the key serves: its own binding, else the W/A/S/D alternative of a tilt direction (while no
  // action is bound to that letter).
  std::optional<Action> ActionFor(KeyCode key) const;

 private:
  std::array<KeyCode, COUNT> _keys{};
};

}  // namespace engine
