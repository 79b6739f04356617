// The input track gives a replay's InputState what the driver wrote in each frame: what is down and what went
// down this frame (a key pressed and released within one frame too), the first key code pressed, the stick, the
// pointer events at the same places of a screen of another size, and the UI taps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/replay/InputTrack.h"

namespace {

using engine::InputState;
using engine::Key;
using engine::PadButton;
using engine::PointerEvent;
using engine::Vec2;

// What the driver does in one frame. The pairs are calls, not states: the same key may appear
// several times, and the order decides both how it ends the frame and whether it went down in it.
struct Frame {
  std::vector<std::pair<Key, bool>> keys;  // SetKey calls in order
  std::vector<std::pair<engine::KeyCode, bool>> codes;
  std::vector<std::pair<PadButton, bool>> pads;
  Vec2 stick{0.0f};
  std::vector<PointerEvent> pointer;
  // Places on the recorded screen. InputState does not carry them, so they go to the writer on
  // their own.
  std::vector<Vec2> taps;
};

// BeginFrame comes first to end the previous frame's presses while held keys stay down. The caller
// therefore has to pass the same InputState for the whole run.
void Write(InputState& input, const Frame& f) {
  input.BeginFrame();
  for (auto [k, down] : f.keys) input.SetKey(k, down);
  for (auto [c, down] : f.codes) input.SetKeyCode(c, down);
  for (auto [p, down] : f.pads) input.SetPad(p, down);
  input.SetLeftStick(f.stick);
  for (const PointerEvent& e : f.pointer) input.PushPointer(e);
}

// Goes through all keys, buttons and codes, not just those the frames use, so that a change
// replayed onto the wrong key shows too. Only pointer positions are scaled; the stick has to come
// back as it was.
void ExpectSame(const InputState& want, const InputState& got, const Vec2& scale) {
  for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
    EXPECT_EQ(got.KeyDown(Key(k)), want.KeyDown(Key(k))) << "key " << k;
    EXPECT_EQ(got.KeyPressed(Key(k)), want.KeyPressed(Key(k))) << "key " << k;
  }
  for (int p = 0; p < static_cast<int>(PadButton::Count); ++p) {
    EXPECT_EQ(got.PadDown(PadButton(p)), want.PadDown(PadButton(p))) << "button " << p;
    EXPECT_EQ(got.PadPressed(PadButton(p)), want.PadPressed(PadButton(p))) << "button " << p;
  }
  for (engine::KeyCode c = 1; c <= engine::keys::LAST; ++c) {
    EXPECT_EQ(got.KeyCodeDown(c), want.KeyCodeDown(c)) << "code " << c;
    EXPECT_EQ(got.KeyCodePressed(c), want.KeyCodePressed(c)) << "code " << c;
  }
  EXPECT_EQ(got.firstKeyCodePressed(), want.firstKeyCodePressed());
  EXPECT_EQ(got.leftStick(), want.leftStick());
  // A failed ASSERT leaves this helper only, which keeps the loop below from indexing past the
  // shorter list; the calling test goes on.
  ASSERT_EQ(got.pointerEvents().size(), want.pointerEvents().size());
  for (std::size_t i = 0; i < got.pointerEvents().size(); ++i) {
    EXPECT_EQ(got.pointerEvents()[i].type, want.pointerEvents()[i].type);
    EXPECT_EQ(got.pointerEvents()[i].id, want.pointerEvents()[i].id);
    EXPECT_FLOAT_EQ(got.pointerEvents()[i].position.x, want.pointerEvents()[i].position.x * scale.x);
    EXPECT_FLOAT_EQ(got.pointerEvents()[i].position.y, want.pointerEvents()[i].position.y * scale.y);
  }
}

TEST(InputTrack, ReplaysWhatWasDownAndWhatWentDownInEachFrameOnAScreenOfAnotherSize) {
  using engine::keys::A;
  using engine::keys::Escape;
  // Key::Up is down from the first frame. The fourth releases it and presses it again, so it is
  // down before and after and yet went down in that frame; comparing the states at the frame ends
  // would miss it. The fifth does the same but ends with the key up.
  const std::vector<Frame> frames = {
      {.keys = {{Key::Up, true}}, .codes = {{engine::keys::Up, true}}},  // held from here
      {},                                                                // still held, not pressed
      {.keys = {{Key::Enter, true}, {Key::Enter, false}}, .codes = {{Escape, true}, {A, true}, {Escape, false}}},
      {.keys = {{Key::Up, false}, {Key::Up, true}}, .pads = {{PadButton::A, true}}, .stick = {0.5f, -0.25f}},
      {.keys = {{Key::Up, false}, {Key::Up, true}, {Key::Up, false}},
       .codes = {{A, false}},
       .pads = {{PadButton::A, false}},
       .pointer = {{PointerEvent::Type::Down, {10.0f, 20.0f}, 0}, {PointerEvent::Type::Up, {12.0f, 24.0f}, 0}},
       .taps = {{360.0f, 640.0f}}},
      {.codes = {{engine::keys::C, true}, {A, true}}},  // the first code pressed is C, though A is lower
  };
  // The scale is 1440/720 = 2 across and 640/1280 = 0.5 down, so the tap at (360, 640) must come
  // back at (720, 320). Two different factors show up swapped axes.
  const Vec2 recordedScreen{720.0f, 1280.0f}, replayScreen{1440.0f, 640.0f};
  const Vec2 scale = replayScreen / recordedScreen;

  InputState recorded;
  game::InputTrackWriter writer;
  std::vector<std::uint8_t> track;
  std::vector<InputState> seen;
  for (std::uint32_t i = 0; i < frames.size(); ++i) {
    Write(recorded, frames[i]);
    // The track numbers its frames from 1, so frames[0] is written, and later applied, as frame 1.
    writer.BeginFrame(i + 1);
    for (const Vec2& tap : frames[i].taps) writer.Tap(tap, recordedScreen);
    writer.Input(recorded, recordedScreen);
    writer.EndFrame(track);
    // A copy, because the next round changes the same InputState.
    seen.push_back(recorded);
  }
  std::string error;
  ASSERT_TRUE(game::InputTrackReader::Validate(track, static_cast<std::uint32_t>(frames.size()), error)) << error;

  InputState replayed;
  // Two readers over the same track, each moving through it frame by frame: one fills the input
  // state and has no tap callback, the other gets a null state and reports only taps.
  game::InputTrackReader inputs(track), taps(track);
  for (std::uint32_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i + 1));
    replayed.BeginFrame();
    inputs.Apply(i + 1, &replayed, replayScreen, {});
    ExpectSame(seen[i], replayed, scale);
    std::vector<Vec2> tapped;
    taps.Apply(i + 1, nullptr, replayScreen, [&](const Vec2& p) { tapped.push_back(p); });
    ASSERT_EQ(tapped.size(), frames[i].taps.size());
    // Exact comparison holds because scaling by 2 and 0.5 does not round.
    for (std::size_t t = 0; t < tapped.size(); ++t) EXPECT_EQ(tapped[t], frames[i].taps[t] * scale);
  }
}

// Starts from a valid track with a single change in a single frame, and spoils one thing in each
// case.
TEST(InputTrack, ValidateRefusesATrackThatIsCutOffOutOfOrderOrNamesNoKey) {
  game::InputTrackWriter writer;
  std::vector<std::uint8_t> track;
  InputState input;
  input.SetKeyCode(engine::keys::Escape, true);
  // Frame 2, not 1, so that the untouched track is valid for a run of two frames and lies past the
  // end of a run of one.
  writer.BeginFrame(2);
  writer.Input(input, {720.0f, 1280.0f});
  writer.EndFrame(track);
  std::string error;
  ASSERT_TRUE(game::InputTrackReader::Validate(track, 2, error)) << error;

  struct Case {
    const char* name;
    std::vector<std::uint8_t> track;
    std::uint32_t frames;
    const char* message;
  };
  std::vector<std::uint8_t> cut(track.begin(), track.end() - 1), header(track.begin(), track.begin() + 3),
      badTag = track, badCode = track, twice = track;
  // Byte 6 is the tag of the frame's one change, and bytes 7 and 8 are its key code.
  badTag[6] = 0x7F;
  badCode[7] = 0xFF;
  badCode[8] = 0x7F;
  // The track twice over gives frame 2 after frame 2: frame numbers must rise, not merely never
  // fall.
  twice.insert(twice.end(), track.begin(), track.end());
  for (const Case& c : std::vector<Case>{{"cut-off change", cut, 2, "cut-off change"},
                                         {"cut-off header", header, 2, "inside a frame's header"},
                                         {"unknown tag", badTag, 2, "malformed change"},
                                         {"no such key code", badCode, 2, "names no key"},
                                         {"past the last frame", track, 1, "past the last frame"},
                                         {"frame given twice", twice, 2, "out of order"}}) {
    SCOPED_TRACE(c.name);
    // The string is shared by all cases; a message left from the one before could otherwise
    // satisfy the search.
    error.clear();
    EXPECT_FALSE(game::InputTrackReader::Validate(c.track, c.frames, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

}  // namespace
