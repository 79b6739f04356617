#pragma once
// The input of a recorded attempt as one byte track: for each frame that had any, the changes the driver
// wrote into the InputState (keys by code, of which the named keys are views; controller buttons and stick;
// pointer events) and the taps the UI took (scripted taps, the autopilot's presses). Frames with no change
// take no bytes.
//
// Track: per frame with changes, [u32 frame][u16 change count][changes], frames in increasing order. Frame 0
// holds what was down when the attempt started; the attempt's own frames count from 1. A change is a tag byte
// (what, and for keys and buttons which of the down/up sequences below) and its data, little-endian:
//   0x2s button  u8 PadButton      0x3s key code  u16 KeyCode
//   0x40 stick f32 x, f32 y    0x5t pointer (t: 0 down, 1 move, 2 up) u8 id, f32 x, f32 y
//   0x60 tap   f32 x, f32 y
// Positions are fractions of the screen's size, so a replay on another screen taps the same places.
#include <bitset>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/InputState.h"

namespace game {

class InputTrackWriter {
 public:
  InputTrackWriter();
  // Starts a new track (a new attempt): nothing is down.
  void Reset();
  // Starts the changes of a frame.
  void BeginFrame(std::uint32_t frame);
  // The changes from the input last seen to `now`.
  void Input(const engine::InputState& now, const engine::Vec2& screen);
  void Tap(const engine::Vec2& pixel, const engine::Vec2& screen);
  // Appends the frame's changes, if it had any, to `track`.
  void EndFrame(std::vector<std::uint8_t>& track);

 private:
  void Sequence(std::uint8_t what, bool was, bool now, bool pressed, int index, bool wide);
  void Float(float v);

  std::uint32_t _frame = 0;
  std::uint16_t _count = 0;
  std::vector<std::uint8_t> _changes;
  std::bitset<static_cast<std::size_t>(engine::PadButton::Count)> _pads;
  std::bitset<engine::keys::LAST + 1> _codes;
  engine::Vec2 _stick{0.0f};
};

class InputTrackReader {
 public:
  explicit InputTrackReader(const std::vector<std::uint8_t>& track) : _track(track) {}
  // Checks the whole track: every change well formed, frames increasing, none after `frames`. False with
  // `error` saying what is wrong where.
  static bool Validate(const std::vector<std::uint8_t>& track, std::uint32_t frames, std::string& error);
  // Writes the changes of `frame` (frames are asked in increasing order) into `input` (may be null: a run
  // without an input device), and hands each tap to `tap` (when given) in pixels of `screen`.
  void Apply(std::uint32_t frame, engine::InputState* input, const engine::Vec2& screen,
             const std::function<void(const engine::Vec2&)>& tap);

 private:
  const std::vector<std::uint8_t>& _track;
  std::size_t _at = 0;
};

}  // namespace game
