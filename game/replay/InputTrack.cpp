/*
 * Turns the input of each frame into a compact byte track and plays such a track back into an
 * InputState. The writer remembers the buttons, keys and stick it saw last and stores only what
 * changed: BeginFrame, then Input and Tap, then EndFrame, which appends the frame. The reader
 * keeps a cursor that Apply moves forward as frames come up. Apply does not check the bounds or
 * tags of the changes it reads, so a track from outside must pass Validate first. ChangeSize is
 * the one place both reader methods take a change's length from, and it has to match what the
 * writer pushes.
 */
#include "game/replay/InputTrack.h"

#include <cstring>

namespace game {
namespace {

using engine::InputState;
using engine::PadButton;

// 0x10 (keys by name) is not used: the named keys are names for codes, so the codes carry them.
constexpr std::uint8_t PAD = 0x20, CODE = 0x30, STICK = 0x40, POINTER = 0x50, TAP = 0x60;
// The down/up sequences a change replays, so that "pressed this frame" comes out as it was: a key that went
// down and up again within the frame reads pressed but not down.
constexpr int SEQUENCES = 5;
// The row number is what the low four bits of a key or button tag hold, so reordering rows changes
// the meaning of stored tracks. Short rows are filled up with false; SEQUENCE_LENGTH says how many
// entries count.
constexpr bool SEQUENCE[SEQUENCES][3] = {{true}, {false}, {true, false}, {false, true}, {false, true, false}};
constexpr int SEQUENCE_LENGTH[SEQUENCES] = {1, 1, 2, 2, 3};
constexpr std::size_t PAD_COUNT = static_cast<std::size_t>(PadButton::Count);
// A 4-byte frame number and a 2-byte change count.
constexpr std::size_t FRAME_HEADER = 6;

// The sequence from `was` to `now` with `pressed` as this frame read it; -1 when nothing changed.
int SequenceOf(bool was, bool now, bool pressed) {
  // Row 0 serves any key that was up and is now down, whatever `pressed` says, since going down is
  // itself the press.
  if (!was && now) return 0;
  // A key held before that ends up released, yet reads as pressed, must have gone up, down and up
  // again: row 4. Without the press it was simply let go: row 1.
  if (was && !now) return pressed ? 4 : 1;
  if (was && now) return pressed ? 3 : -1;
  return pressed ? 2 : -1;
}

// A screen side of zero gives 0 instead of a division by zero.
engine::Vec2 Relative(const engine::Vec2& pixel, const engine::Vec2& screen) {
  return {screen.x > 0.0f ? pixel.x / screen.x : 0.0f, screen.y > 0.0f ? pixel.y / screen.y : 0.0f};
}

// The size of the change whose tag is at `tag`, or 0 for an unknown tag.
std::size_t ChangeSize(std::uint8_t tag) {
  const std::uint8_t what = tag & 0xF0, detail = tag & 0x0F;
  // For keys and buttons the detail indexes SEQUENCE, so 5 and above are refused here; Apply uses
  // it unchecked.
  if ((what == PAD || what == CODE) && detail >= SEQUENCES) return 0;
  switch (what) {
    case PAD:
      return 2;
    case CODE:
      return 3;
    case STICK:
      return detail == 0 ? 9 : 0;
    case POINTER:
      // Tag, id and two 4-byte floats make 10 bytes; the stick and taps have no id and take 9.
      return detail <= 2 ? 10 : 0;
    case TAP:
      return detail == 0 ? 9 : 0;
    default:
      return 0;
  }
}

// Builds the number byte by byte, so the result depends neither on the machine's byte order nor on
// the alignment of `p`.
std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
float F32(const std::uint8_t* p) {
  const std::uint32_t bits = U32(p);
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

}  // namespace

InputTrackWriter::InputTrackWriter() { _changes.reserve(4096); }

// Forgetting what was down makes the next Input call write everything held at that moment as new
// changes, which is how a track's first frame gets its starting state.
void InputTrackWriter::Reset() {
  _pads.reset();
  _codes.reset();
  _stick = engine::Vec2(0.0f);
  _changes.clear();
  _count = 0;
}

void InputTrackWriter::BeginFrame(std::uint32_t frame) {
  _frame = frame;
  _changes.clear();
  _count = 0;
}

void InputTrackWriter::Float(float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  for (int i = 0; i < 4; ++i) _changes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

// Appends one key or button change, or nothing when the sequence is -1. `wide` adds a second index
// byte for key codes: code 300 (0x12C) going down gives 0x30, 0x2C, 0x01.
void InputTrackWriter::Sequence(std::uint8_t what, bool was, bool now, bool pressed, int index, bool wide) {
  const int sequence = SequenceOf(was, now, pressed);
  if (sequence < 0) return;
  _changes.push_back(static_cast<std::uint8_t>(what | sequence));
  _changes.push_back(static_cast<std::uint8_t>(index));
  if (wide) _changes.push_back(static_cast<std::uint8_t>(index >> 8));
  ++_count;
}

void InputTrackWriter::Input(const InputState& now, const engine::Vec2& screen) {
  for (std::size_t i = 0; i < PAD_COUNT; ++i) {
    const PadButton button = static_cast<PadButton>(i);
    Sequence(PAD, _pads[i], now.PadDown(button), now.PadPressed(button), static_cast<int>(i), false);
    // Updated after Sequence, which needs the state from the frame before.
    _pads[i] = now.PadDown(button);
  }
  // The first key pressed goes first, so that a "press a key" prompt sees the same one.
  const std::optional<engine::KeyCode> first = now.firstKeyCodePressed();
  // Writes one key's change and remembers its state. The loop below skips `first`, which would
  // otherwise be handled twice; when no key was pressed, the empty optional equals no `k` and the
  // loop takes them all.
  const auto code = [&](engine::KeyCode k) {
    const auto i = static_cast<std::size_t>(k);
    Sequence(CODE, _codes[i], now.KeyCodeDown(k), now.KeyCodePressed(k), k, true);
    _codes[i] = now.KeyCodeDown(k);
  };
  if (first) code(*first);
  for (engine::KeyCode k = 1; k <= engine::keys::LAST; ++k)
    if (k != first) code(k);
  // The stick is stored as it is, in its own units, not as a fraction of the screen.
  if (now.leftStick() != _stick) {
    _stick = now.leftStick();
    _changes.push_back(STICK);
    Float(_stick.x);
    Float(_stick.y);
    ++_count;
  }
  for (const engine::PointerEvent& e : now.pointerEvents()) {
    // The event type goes into the tag's low bits, where Apply reads it back as `detail`.
    _changes.push_back(static_cast<std::uint8_t>(POINTER | static_cast<int>(e.type)));
    _changes.push_back(static_cast<std::uint8_t>(e.id));
    const engine::Vec2 at = Relative(e.position, screen);
    Float(at.x);
    Float(at.y);
    ++_count;
  }
}

void InputTrackWriter::Tap(const engine::Vec2& pixel, const engine::Vec2& screen) {
  _changes.push_back(TAP);
  const engine::Vec2 at = Relative(pixel, screen);
  Float(at.x);
  Float(at.y);
  ++_count;
}

// Writes the header only now, because the count is known only once all changes are in. Button 1
// going down in frame 3 takes eight bytes: 3, 0, 0, 0, then 1, 0, then 0x20, 1.
void InputTrackWriter::EndFrame(std::vector<std::uint8_t>& track) {
  if (_count == 0) return;
  const std::uint8_t header[FRAME_HEADER] = {
      static_cast<std::uint8_t>(_frame),       static_cast<std::uint8_t>(_frame >> 8),
      static_cast<std::uint8_t>(_frame >> 16), static_cast<std::uint8_t>(_frame >> 24),
      static_cast<std::uint8_t>(_count),       static_cast<std::uint8_t>(_count >> 8)};
  track.insert(track.end(), header, header + FRAME_HEADER);
  track.insert(track.end(), _changes.begin(), _changes.end());
  _changes.clear();
  _count = 0;
}

bool InputTrackReader::Validate(const std::vector<std::uint8_t>& track, std::uint32_t frames, std::string& error) {
  std::size_t at = 0;
  // Signed and wider than the frame number, so that -1 lets frame 0 through as the first one.
  long long previous = -1;
  while (at < track.size()) {
    if (track.size() - at < FRAME_HEADER) {
      error = "the input track ends inside a frame's header (at byte " + std::to_string(at) + ")";
      return false;
    }
    const std::uint32_t frame = U32(&track[at]);
    const std::uint16_t count = U16(&track[at + 4]);
    // An equal number is refused as well: Apply takes one block per frame and would never get past
    // a second.
    if (static_cast<long long>(frame) <= previous || frame > frames) {
      error = "the input track's frame " + std::to_string(frame) + " is out of order or past the last frame (" +
              std::to_string(frames) + ")";
      return false;
    }
    previous = frame;
    at += FRAME_HEADER;
    for (std::uint16_t i = 0; i < count; ++i) {
      // The tag is read only while `at` is inside the track; past the end the size counts as 0 and
      // the change as malformed.
      const std::size_t size = at < track.size() ? ChangeSize(track[at]) : 0;
      if (at >= track.size() || size == 0 || track.size() - at < size) {
        error = "the input of frame " + std::to_string(frame) + " has a " +
                (at >= track.size() || size == 0 ? "malformed" : "cut-off") + " change at byte " + std::to_string(at);
        return false;
      }
      const std::uint8_t what = track[at] & 0xF0;
      // Safe to read the index here, since the size check above has shown that the whole change is
      // present. Key code 0 stands for no key and is refused.
      if ((what == PAD && track[at + 1] >= PAD_COUNT) ||
          (what == CODE && (U16(&track[at + 1]) == 0 || U16(&track[at + 1]) > engine::keys::LAST))) {
        error = "the input of frame " + std::to_string(frame) + " names no key or button at byte " + std::to_string(at);
        return false;
      }
      at += size;
    }
  }
  return true;
}

void InputTrackReader::Apply(std::uint32_t frame, InputState* input, const engine::Vec2& screen,
                             const std::function<void(const engine::Vec2&)>& tap) {
  // The cursor moves only on an exact match. A frame without changes is left at once, but skipping
  // a frame that has some would leave the cursor there and silence the rest of the track.
  if (_at + FRAME_HEADER > _track.size() || U32(&_track[_at]) != frame) return;
  const std::uint16_t count = U16(&_track[_at + 4]);
  _at += FRAME_HEADER;
  for (std::uint16_t i = 0; i < count; ++i) {
    const std::uint8_t* c = &_track[_at];
    // Moves on before anything is done with the change, so the `continue`s below cannot leave the
    // cursor behind.
    _at += ChangeSize(c[0]);
    const std::uint8_t what = c[0] & 0xF0, detail = c[0] & 0x0F;
    // Pointer positions are scaled to pixels here and taps just below; the stick stays unscaled.
    const engine::Vec2 at = what == STICK || what == TAP ? engine::Vec2(F32(c + 1), F32(c + 5))
                            : what == POINTER            ? engine::Vec2(F32(c + 2), F32(c + 6)) * screen
                                                         : engine::Vec2(0.0f);
    if (what == TAP) {
      if (tap) tap(at * screen);
      continue;
    }
    // Without an input device only taps have an effect; the other changes are read past.
    if (!input) continue;
    switch (what) {
      case PAD:
      case CODE:
        // Plays every step of the sequence: row 2 sets the key down and up again, so it reads as
        // pressed this frame but not as held.
        for (int s = 0; s < SEQUENCE_LENGTH[detail]; ++s) {
          const bool down = SEQUENCE[detail][s];
          if (what == PAD)
            input->SetPad(static_cast<PadButton>(c[1]), down);
          else
            input->SetKeyCode(U16(c + 1), down);
        }
        break;
      case STICK:
        input->SetLeftStick(at);
        break;
      case POINTER:
        input->PushPointer({static_cast<engine::PointerEvent::Type>(detail), at, c[1]});
        break;
      default:
        break;
    }
  }
}

}  // namespace game
