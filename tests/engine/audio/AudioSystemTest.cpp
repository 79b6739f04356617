#include "engine/audio/AudioSystem.h"

#include "engine/core/Log.h"
#include "tests/engine/audio/AudioTestFiles.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace engine {
namespace {

bool ErrorMentions(const std::string& text) {
  const auto& errors = LoggedErrors();
  return std::any_of(errors.begin(), errors.end(),
                     [&](const std::string& error) { return error.find(text) != std::string::npos; });
}

// Two content roots as the game passes them: an extra folder first, then the built-in one.
class AudioClipLoading : public ::testing::Test {
 protected:
  void SetUp() override {
    SetVerboseLog(false);
    ClearLoggedErrors();
    test::WriteTone(_builtIn / "Audio/Sfx/exit0.wav", {.seconds = 1.0, .sampleRate = 8000});
    test::WriteTone(_builtIn / "Audio/Sfx/exit1.wav", {.seconds = 1.0, .sampleRate = 8000});
    test::WriteTone(_extra / "Audio/Sfx/exit1.wav", {.seconds = 0.25, .sampleRate = 16000});
    test::WriteTone(_builtIn / "Audio/Music/song.ogg", {.seconds = 0.5,
                                                        .sampleRate = 22050,
                                                        .channels = 2,
                                                        .format = SF_FORMAT_OGG | SF_FORMAT_VORBIS});
    // A WAV beside the Ogg (left by an older build, say) is not the clip: the Ogg is.
    test::WriteTone(_builtIn / "Audio/Music/song.wav", {.seconds = 1.0, .sampleRate = 8000});
    test::WriteTone(_builtIn / "Audio/Sfx/surround.wav", {.seconds = 0.1, .channels = 3});
    std::ofstream(_builtIn / "Audio/Sfx/broken.wav") << "not a sound file";
    _system = std::make_unique<AudioSystem>(AudioSystemOptions{true, {_extra, _builtIn}});
  }
  void TearDown() override { ClearLoggedErrors(); }

  test::ScratchDir _dir;
  std::filesystem::path _extra = _dir.Path() / "extra";
  std::filesystem::path _builtIn = _dir.Path() / "builtin";
  std::unique_ptr<AudioSystem> _system;
};

TEST_F(AudioClipLoading, FindsTheClipInTheFirstRootThatHasItAndReportsItsFormat) {
  struct Case {
    const char* path;
    std::filesystem::path file;
    float length;
    int sampleRate;
    int channels;
  };
  const Case cases[] = {
      {"Audio/Sfx/exit0", _builtIn / "Audio/Sfx/exit0.wav", 1.0f, 8000, 1},
      {"Audio/Sfx/exit1", _extra / "Audio/Sfx/exit1.wav", 0.25f, 16000, 1},
      {"Audio/Music/song", _builtIn / "Audio/Music/song.ogg", 0.5f, 22050, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    AudioClipRef clip = _system->Load(c.path);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->ResourcePath(), c.path);
    EXPECT_EQ(clip->File(), c.file);
    EXPECT_NEAR(clip->Length(), c.length, 1e-3);
    EXPECT_EQ(clip->SampleRate(), c.sampleRate);
    EXPECT_EQ(clip->Channels(), c.channels);
    EXPECT_EQ(_system->Load(c.path), clip) << "clips are loaded once";
  }
  EXPECT_TRUE(LoggedErrors().empty());
}

TEST_F(AudioClipLoading, MissingClipIsReportedOnceAndItsVoiceStaysSilent) {
  EXPECT_EQ(_system->Load("Audio/Sfx/life-lost0"), nullptr);
  ASSERT_EQ(LoggedErrors().size(), 1u);
  EXPECT_TRUE(ErrorMentions("Audio/Sfx/life-lost0"));
  EXPECT_EQ(_system->Load("Audio/Sfx/life-lost0"), nullptr);
  EXPECT_EQ(LoggedErrors().size(), 1u);

  auto source = _system->CreateSource();
  source->SetClip(_system->Load("Audio/Sfx/life-lost0"));
  source->SetLoop(true);
  source->Play();
  _system->Update(0.1f);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(source->Time(), 0.0f);
}

TEST_F(AudioClipLoading, UnreadableClipsAndBadPathsAreReportedByName) {
  struct Case {
    const char* path;
    const char* detail;
  };
  for (Case c : {Case{"Audio/Sfx/broken", "broken.wav"}, Case{"Audio/Sfx/surround", "3 channels"},
                 Case{"../builtin/Audio/Sfx/exit0", "not a resource path"}, Case{"", "not a resource path"}}) {
    SCOPED_TRACE(c.path);
    ClearLoggedErrors();
    EXPECT_EQ(_system->Load(c.path), nullptr);
    ASSERT_EQ(LoggedErrors().size(), 1u);
    EXPECT_TRUE(ErrorMentions(std::string("'") + c.path + "'")) << LoggedErrors()[0];
    EXPECT_TRUE(ErrorMentions(c.detail)) << LoggedErrors()[0];
  }
}

TEST(AudioSystem, SilentModeOpensNoDevice) {
  SetVerboseLog(false);
  AudioSystem system(AudioSystemOptions{true, {}});
  EXPECT_TRUE(system.IsSilent());
  EXPECT_EQ(system.BackendName(), "silent");
  system.SetMasterGain(2.0f);
  EXPECT_EQ(system.MasterGain(), 1.0f);
}

constexpr int kWaveBackendMissing = 77;
constexpr const char* kWaveDirVariable = "TILTSCAPE_AUDIO_WAVE_TEST_DIR";
constexpr double kToneSeconds = 0.25;
constexpr double kToneFrequency = 440.0;
constexpr double kToneAmplitude = 0.5;

int g_childFailures = 0;
void ChildCheck(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "failed: %s\n", what);
  ++g_childFailures;
}

// Real time passes on the device; poll (well within the limit) until the voice is no longer playing.
float WaitWhilePlaying(const AudioSource& source) {
  float furthest = 0.0f;
  for (int i = 0; i < 400 && source.IsPlaying(); ++i) {
    furthest = std::max(furthest, source.Time());
    usleep(5000);
  }
  return furthest;
}

// Plays the tone through OpenAL's wave-file writer: once at pitch 1 and full volume, then at pitch 2 and
// half volume with a pause in the middle. Reports by exit status. Runs in a fresh process because OpenAL
// reads its configuration once per process, at the first call.
[[noreturn]] void PlayToneThroughWaveDevice(const std::filesystem::path& dir) {
  const std::filesystem::path config = dir / "alsoft.conf";
  std::ofstream(config) << "[general]\ndrivers = wave\n[wave]\nfile = " << (dir / "out.wav").string() << "\n";
  setenv("ALSOFT_CONF", config.c_str(), 1);
  unsetenv("ALSOFT_DRIVERS");
  {
    AudioSystem system(AudioSystemOptions{false, {dir}});
    if (system.IsSilent()) {
      std::fflush(stderr);
      std::_Exit(kWaveBackendMissing);
    }
    std::fprintf(stderr, "device '%s'\n", system.BackendName().c_str());
    // Samples are decoded when a voice first takes a clip, not at load: a file replaced after loading goes
    // unnoticed until then, and is then refused (the voice keeps time silently).
    test::WriteTone(dir / "late.wav", {.seconds = 0.2});
    AudioClipRef late = system.Load("late");
    test::WriteTone(dir / "late.wav", {.seconds = 0.3});
    ClearLoggedErrors();
    ChildCheck(late != nullptr && LoggedErrors().empty(), "a clip loads from its header alone");
    {
      auto voice = system.CreateSource();
      voice->SetClip(late);
      const bool refused = LoggedErrors().size() == 1 &&
                           LoggedErrors()[0].find("changed since it was loaded") != std::string::npos;
      ChildCheck(refused, "a clip whose file changed is refused when a voice takes it");
      voice->Play();
      ChildCheck(voice->IsPlaying(), "the refused clip keeps time silently");
      voice->SetClip(nullptr);
      voice->SetClip(late);
      ChildCheck(LoggedErrors().size() == 1, "the refusal is reported once");
    }
    auto source = system.CreateSource();
    source->SetClip(system.Load("tone"));
    ChildCheck(source->Clip() != nullptr, "clip loads onto the device");

    source->Play();
    ChildCheck(source->IsPlaying(), "playing after Play");
    float furthest = WaitWhilePlaying(*source);
    std::fprintf(stderr, "pitch 1: furthest play position seen %.3f s\n", furthest);
    ChildCheck(furthest > 0.1f && furthest <= kToneSeconds, "position runs through the clip");
    ChildCheck(!source->IsPlaying() && source->Time() == 0.0f, "stopped at the end, position 0");
    usleep(100000);

    source->SetPitch(2.0f);
    source->SetVolume(0.5f);
    source->Play();
    while (source->IsPlaying() && source->Time() < 0.1f) usleep(2000);
    source->Pause();
    float held = source->Time();
    // Long enough that the device mixes silence in between even when its thread lags a little.
    usleep(150000);
    std::fprintf(stderr, "pitch 2: paused at %.3f s, after 150 ms %.3f s\n", held, source->Time());
    ChildCheck(source->IsPaused() && !source->IsPlaying(), "paused");
    ChildCheck(held > 0.05f && source->Time() == held, "pause holds the position");
    source->Resume();
    ChildCheck(source->IsPlaying(), "playing after Resume");
    WaitWhilePlaying(*source);
    ChildCheck(!source->IsPlaying(), "pitch 2 run ends");
    usleep(100000);

    // Muted, so the file holds no more tone: on the device Play of a paused source would resume it.
    source->SetVolume(0.0f);
    source->Play();
    while (source->IsPlaying() && source->Time() < 0.1f) usleep(2000);
    source->Pause();
    source->Play();
    ChildCheck(source->IsPlaying() && source->Time() < 0.05f, "Play on a paused voice restarts it");
    source->Stop();
    ChildCheck(!source->IsPlaying() && !source->IsPaused() && source->Time() == 0.0f, "Stop resets");
  }
  std::fflush(stderr);
  std::_Exit(g_childFailures == 0 ? 0 : 1);
}

TEST(OpenAlWaveDevice, PlayedToneReachesTheWaveFileAtItsPitchAndVolume) {
  SetVerboseLog(false);
  // The child process runs this test again from the top: it must find the same folder.
  std::unique_ptr<test::ScratchDir> scratch;
  std::filesystem::path dir;
  if (const char* inherited = std::getenv(kWaveDirVariable)) {
    dir = inherited;
  } else {
    scratch = std::make_unique<test::ScratchDir>();
    dir = scratch->Path();
    test::WriteTone(dir / "tone.wav", {.seconds = kToneSeconds,
                                       .sampleRate = 44100,
                                       .frequency = kToneFrequency,
                                       .amplitude = kToneAmplitude});
    setenv(kWaveDirVariable, dir.c_str(), 1);
  }
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  int exitCode = -1;
  EXPECT_EXIT(PlayToneThroughWaveDevice(dir),
              [&](int status) {
                exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                return exitCode == 0 || exitCode == kWaveBackendMissing;
              },
              "");
  unsetenv(kWaveDirVariable);
  if (exitCode == kWaveBackendMissing) GTEST_SKIP() << "OpenAL has no wave-file backend here";
  if (exitCode != 0) return;

  const test::Wave wave = test::ReadWave(dir / "out.wav");
  std::vector<test::ToneSpan> spans = test::FindTones(wave);
  std::printf("wave file at %d Hz:\n", wave.sampleRate);
  for (const test::ToneSpan& span : spans) {
    std::printf("  tone at %.3f s for %.3f s, peak %.3f, %.1f Hz\n", span.start, span.seconds, span.peak,
                span.frequency);
  }
  // The whole clip at pitch 1, then the pitch 2 run in two pieces around the silent pause.
  ASSERT_EQ(spans.size(), 3u);
  const test::ToneSpan& full = spans[0];
  // A centred mono voice reaches each stereo channel attenuated, never amplified.
  EXPECT_GT(full.peak, 0.2 * kToneAmplitude);
  EXPECT_LT(full.peak, 1.05 * kToneAmplitude);
  EXPECT_NEAR(full.seconds, kToneSeconds, 0.005);
  EXPECT_NEAR(full.frequency, kToneFrequency, 2.0);
  for (int i = 1; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(spans[i].peak, 0.5 * full.peak, 0.05 * full.peak);
    EXPECT_NEAR(spans[i].frequency, 2.0 * kToneFrequency, 8.0);
  }
  EXPECT_NEAR(spans[1].seconds + spans[2].seconds, kToneSeconds / 2.0, 0.005);
}

}  // namespace
}  // namespace engine
