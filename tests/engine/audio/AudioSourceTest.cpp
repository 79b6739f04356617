/*
 * Checks the playback state of a single voice on a silent system, whose Update moves the position
 * on. The fixture loads a one-second tone, gives it to a source and steps time by 1/60 s, so 60
 * frames at pitch 1 cover the clip. The tests probe the frame just before and the frame at each
 * expected end, then pause, restart, setting limits and clip changes. The last one destroys the
 * system while its source is still in use.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "tests/engine/audio/AudioTestFiles.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A silent system with one 1 s clip at "Audio/Sfx/tone", driven frame by frame like a headless run.
class SilentAudioSource : public ::testing::Test {
 protected:
  void SetUp() override {
    SetVerboseLog(false);
    test::WriteTone(_dir.Path() / "Audio/Sfx/tone.wav", {});
    _system = std::make_unique<AudioSystem>(AudioSystemOptions{true, {_dir.Path()}});
    _clip = _system->Load("Audio/Sfx/tone");
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use _clip and
    // _source unchecked.
    ASSERT_NE(_clip, nullptr);
    _source = _system->CreateSource();
    _source->SetClip(_clip);
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) _system->Update(kFrame);
  }

  test::ScratchDir _dir;
  std::unique_ptr<AudioSystem> _system;
  AudioClipRef _clip;
  // Declared last, so it is normally destroyed before the system that created it.
  std::unique_ptr<AudioSource> _source;
};

TEST_F(SilentAudioSource, OneShotStopsWhenItsLengthHasPlayedAtItsPitch) {
  struct Case {
    float pitch;
    int framesToEnd;
  };
  // The clip lasts 60 / pitch frames. One source serves all cases, so each also shows that a
  // finished voice can play again.
  for (Case c : {Case{1.0f, 60}, Case{2.0f, 30}, Case{0.5f, 120}}) {
    SCOPED_TRACE(c.pitch);
    _source->SetPitch(c.pitch);
    _source->Play();
    Frames(c.framesToEnd - 1);
    EXPECT_TRUE(_source->IsPlaying());
    EXPECT_NEAR(_source->Time(), (c.framesToEnd - 1) * kFrame * c.pitch, 1e-4);
    Frames(1);
    EXPECT_FALSE(_source->IsPlaying());
    EXPECT_EQ(_source->Time(), 0.0f);
  }
}

TEST_F(SilentAudioSource, LoopingSourceWrapsAndTurningLoopOffEndsItAtTheClipEnd) {
  _source->SetLoop(true);
  _source->Play();
  // 90 frames are 1.5 s, which wraps to 0.5 s; 60 more are one whole pass and land on the same
  // position.
  Frames(90);
  EXPECT_TRUE(_source->IsPlaying());
  EXPECT_NEAR(_source->Time(), 0.5f, 1e-4);
  Frames(60);
  EXPECT_TRUE(_source->IsPlaying());
  EXPECT_NEAR(_source->Time(), 0.5f, 1e-4);

  // The position stays at 0.5 s, leaving 30 frames: the voice survives 29 and ends on the next.
  _source->SetLoop(false);
  Frames(29);
  EXPECT_TRUE(_source->IsPlaying());
  Frames(1);
  EXPECT_FALSE(_source->IsPlaying());
}

TEST_F(SilentAudioSource, PauseHoldsThePositionAndResumeContinues) {
  _source->Play();
  Frames(30);
  _source->Pause();
  EXPECT_FALSE(_source->IsPlaying());
  EXPECT_TRUE(_source->IsPaused());
  // Ten seconds, far beyond the clip's length, so a paused voice that still counted time would
  // have ended.
  Frames(600);
  EXPECT_NEAR(_source->Time(), 0.5f, 1e-4);
  _source->Resume();
  EXPECT_TRUE(_source->IsPlaying());
  Frames(29);
  EXPECT_NEAR(_source->Time(), 59 * kFrame, 1e-4);
  Frames(1);
  EXPECT_FALSE(_source->IsPlaying());
}

TEST_F(SilentAudioSource, PlayRestartsFromZeroAndStopResets) {
  _source->Play();
  Frames(30);
  _source->Play();
  EXPECT_EQ(_source->Time(), 0.0f);
  // Without the restart this would be frame 89, well past the end at 60.
  Frames(59);
  EXPECT_TRUE(_source->IsPlaying()) << "restart must give the clip its whole length again";

  _source->Pause();
  _source->Play();
  EXPECT_TRUE(_source->IsPlaying()) << "Play on a paused source restarts it";
  EXPECT_EQ(_source->Time(), 0.0f);

  Frames(10);
  _source->Stop();
  EXPECT_FALSE(_source->IsPlaying());
  EXPECT_FALSE(_source->IsPaused());
  EXPECT_EQ(_source->Time(), 0.0f);
  _source->Resume();
  EXPECT_FALSE(_source->IsPlaying()) << "Resume only continues a paused source";
  _source->Pause();
  EXPECT_FALSE(_source->IsPaused()) << "Pause only holds a playing source";
}

TEST_F(SilentAudioSource, SettingsKeepTheirValuesAndChangingTheClipStops) {
  // Setters clamp out-of-range values: volume to 0 through 1, pitch up to kMinPitch.
  _source->SetVolume(1.5f);
  EXPECT_EQ(_source->Volume(), 1.0f);
  _source->SetVolume(-0.5f);
  EXPECT_EQ(_source->Volume(), 0.0f);
  _source->SetPitch(0.0f);
  EXPECT_EQ(_source->Pitch(), AudioSource::kMinPitch);

  _source->Play();
  Frames(10);
  EXPECT_TRUE(_source->IsPlaying()) << "a muted voice at the lowest pitch still plays";
  EXPECT_GT(_source->Time(), 0.0f);

  _source->SetClip(_clip);
  EXPECT_TRUE(_source->IsPlaying()) << "setting the same clip changes nothing";
  _source->SetClip(nullptr);
  EXPECT_FALSE(_source->IsPlaying());
  _source->Play();
  EXPECT_FALSE(_source->IsPlaying()) << "a voice without a clip stays silent";
}

TEST_F(SilentAudioSource, VoiceOutlivingItsSystemKeepsItsState) {
  _source->SetLoop(true);
  _source->Play();
  Frames(15);
  // The source must not need its system any more: it keeps the 15 frames (0.25 s) it had played
  // and still obeys Stop.
  _system.reset();
  EXPECT_TRUE(_source->IsPlaying());
  EXPECT_NEAR(_source->Time(), 0.25f, 1e-4);
  _source->Stop();
  EXPECT_FALSE(_source->IsPlaying());
}

}  // namespace
}  // namespace engine
