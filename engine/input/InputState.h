#pragma once
// Keys, controller buttons and pointer (mouse / touch) events of the current frame.
// The platform driver fills it before each frame (the desktop driver from SDL events; headless runs
// from scripted taps); the UI and the desktop tilt read it. Per-frame events are cleared when the next
// frame's input begins.
//
// Keys arrive by their codes. The named keys the menus read are names for codes: Enter is either Enter key,
// Shift either Shift key, the others one key each.
#include <bitset>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/KeyBindings.h"

namespace engine {

enum class Key { Up, Down, Left, Right, W, A, S, D, Enter, Space, Tab, Escape, Shift, Count };
enum class PadButton { A, B, Back, Start, DPadUp, DPadDown, DPadLeft, DPadRight, Count };

struct PointerEvent {
  enum class Type { Down, Move, Up };
  Type type;
  Vec2 position;  // pixels of the Screen (the drawable's, on high-DPI displays too), origin at the top left
  int id = 0;     // 0 for the mouse, the finger index for touches
};

class InputState {
 public:
  // --- Written by the driver -----------------------------------------------------------------
  void BeginFrame();  // clears the per-frame events (pressed this frame, pointer events)
  // Sets the named key by its own code (the left Shift, the main Enter).
  void SetKey(Key key, bool down);
  void SetPad(PadButton button, bool down);
  void SetLeftStick(const Vec2& axes) { _leftStick = axes; }
  void PushPointer(const PointerEvent& e) { _pointer.push_back(e); }
  // Any key by its code (KeyBindings' numbering); codes outside 1..LAST are ignored.
  void SetKeyCode(KeyCode key, bool down);
  // The steering controller went away this frame (a level pauses then; the game decides).
  void SetSteeringControllerLost() { _steeringControllerLost = true; }

  // --- Read by the game's systems ------------------------------------------------------------
  bool KeyDown(Key key) const;
  bool KeyPressed(Key key) const;  // went down this frame
  bool PadDown(PadButton b) const { return _padDown[static_cast<int>(b)]; }
  bool PadPressed(PadButton b) const { return _padPressed[static_cast<int>(b)]; }
  const Vec2& leftStick() const { return _leftStick; }  // each axis -1..1, y up
  const std::vector<PointerEvent>& pointerEvents() const { return _pointer; }
  bool KeyCodeDown(KeyCode key) const;
  bool KeyCodePressed(KeyCode key) const;  // went down this frame
  // The first key that went down this frame (a "press a key" prompt), if any.
  std::optional<KeyCode> firstKeyCodePressed() const { return _firstKeyCodePressed; }
  // Down this frame: the key bound to the action (or its W/A/S/D alternative).
  bool ActionDown(Action action) const;
  bool ActionPressed(Action action) const;
  bool steeringControllerLost() const { return _steeringControllerLost; }

  // A "press a key" prompt holds the keyboard: from now until released, the named keys and the actions read
  // as up, so neither the menus nor play act on a key meant for the prompt; the key codes still read. A
  // release takes effect when the next frame's input begins, so the key that answered the prompt acts
  // nowhere else either.
  void HoldKeys() { _keysHeld = true; _releasePending = false; }
  void ReleaseKeys() { _releasePending = _keysHeld; }
  bool keysHeld() const { return _keysHeld; }

  // The player's key bindings, kept with the input that reads them.
  KeyBindings& bindings() { return _bindings; }
  const KeyBindings& bindings() const { return _bindings; }

 private:
  bool _padDown[static_cast<int>(PadButton::Count)] = {};
  bool _padPressed[static_cast<int>(PadButton::Count)] = {};
  Vec2 _leftStick{0.0f};
  std::vector<PointerEvent> _pointer;
  std::bitset<keys::LAST + 1> _codeDown, _codePressed;
  std::optional<KeyCode> _firstKeyCodePressed;
  bool _steeringControllerLost = false;
  bool _keysHeld = false;
  bool _releasePending = false;
  KeyBindings _bindings;
};

}  // namespace engine
