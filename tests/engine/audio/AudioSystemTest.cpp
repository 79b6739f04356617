#include "engine/audio/AudioSystem.h"

#include "engine/audio/detail/ClipFile.h"
#include "engine/core/Log.h"
#include "tests/engine/audio/AudioTestFiles.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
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

// A run of the audio on OpenAL's wave-file writer (<folder>/out.wav), in a fresh process because OpenAL
// reads its configuration once per process, at the first call. The child runs the test again from the top
// and finds the same folder through the environment. The child reports by its exit status.
enum class WaveRun { Played, Skipped, Failed };
using PlayOnDevice = void (*)(AudioSystem& system, const std::filesystem::path& folder);

[[noreturn]] void PlayInChild(const std::filesystem::path& dir, const AudioSystemOptions& options,
                              PlayOnDevice play) {
  const std::filesystem::path config = dir / "alsoft.conf";
  std::ofstream(config) << "[general]\ndrivers = wave\n[wave]\nfile = " << (dir / "out.wav").string() << "\n";
  setenv("ALSOFT_CONF", config.c_str(), 1);
  unsetenv("ALSOFT_DRIVERS");
  {
    AudioSystem system(options);
    if (system.IsSilent()) {
      std::fflush(stderr);
      std::_Exit(kWaveBackendMissing);
    }
    std::fprintf(stderr, "device '%s'\n", system.BackendName().c_str());
    play(system, dir);
  }
  std::fflush(stderr);
  std::_Exit(g_childFailures == 0 ? 0 : 1);
}

class WaveDeviceFolder {
 public:
  // `write` puts the clips into a fresh folder (in the parent; the child inherits the folder).
  explicit WaveDeviceFolder(void (*write)(const std::filesystem::path& folder)) {
    SetVerboseLog(false);
    if (const char* inherited = std::getenv(kWaveDirVariable)) {
      _dir = inherited;
      return;
    }
    _scratch = std::make_unique<test::ScratchDir>();
    _dir = _scratch->Path();
    write(_dir);
    setenv(kWaveDirVariable, _dir.c_str(), 1);
  }
  const std::filesystem::path& Path() const { return _dir; }

  WaveRun Play(const AudioSystemOptions& options, PlayOnDevice play) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    int exitCode = -1;
    EXPECT_EXIT(PlayInChild(_dir, options, play),
                [&](int status) {
                  exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                  return exitCode == 0 || exitCode == kWaveBackendMissing;
                },
                "");
    unsetenv(kWaveDirVariable);
    return exitCode == 0 ? WaveRun::Played : exitCode == kWaveBackendMissing ? WaveRun::Skipped : WaveRun::Failed;
  }

 private:
  std::unique_ptr<test::ScratchDir> _scratch;
  std::filesystem::path _dir;
};

// Plays the tone through the wave device: once at pitch 1 and full volume, then at pitch 2 and half volume
// with a pause in the middle.
void PlayTone(AudioSystem& system, const std::filesystem::path& dir) {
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

TEST(OpenAlWaveDevice, PlayedToneReachesTheWaveFileAtItsPitchAndVolume) {
  WaveDeviceFolder dir([](const std::filesystem::path& folder) {
    test::WriteTone(folder / "tone.wav", {.seconds = kToneSeconds,
                                          .sampleRate = 44100,
                                          .frequency = kToneFrequency,
                                          .amplitude = kToneAmplitude});
  });
  const WaveRun run = dir.Play(AudioSystemOptions{false, {dir.Path()}}, PlayTone);
  if (run == WaveRun::Skipped) GTEST_SKIP() << "OpenAL has no wave-file backend here";
  if (run == WaveRun::Failed) return;

  const test::Wave wave = test::ReadWave(dir.Path() / "out.wav");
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

// The streamed song: a loop of whole cycles (so its wrap is smooth), longer than a stream's four buffers.
constexpr double kSongSeconds = 1.25;
constexpr int kSongRate = 44100;
constexpr double kSongPlayedSeconds = 1.9;

bool HoldsFileOpen(const std::filesystem::path& file) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (std::filesystem::read_symlink(entry.path(), error) == file) return true;
  }
  return false;
}

// Calls the system's Update every few milliseconds with the real time that passed, as frames would.
void RunFrames(AudioSystem& system, double seconds) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto last = start;
  while (Clock::now() - start < std::chrono::duration<double>(seconds)) {
    usleep(5000);
    const auto now = Clock::now();
    system.Update(std::chrono::duration<float>(now - last).count());
    last = now;
  }
}

float SongTimeAfter(double seconds) { return static_cast<float>(std::fmod(seconds, kSongSeconds)); }

// Plays the song looped for a while through the stream (recorded for comparison), then, muted, checks its
// play position through pause, pitch and stop; then plays a song whose file is cut short under the stream.
void StreamSongs(AudioSystem& system, const std::filesystem::path& dir) {
  const AudioClipRef song = system.Load("song");
  auto voice = system.CreateSource();
  voice->SetClip(song);
  voice->SetLoop(true);
  ChildCheck(!HoldsFileOpen(dir / "song.wav"), "the song's file is not read before it plays");
  voice->Play();
  ChildCheck(HoldsFileOpen(dir / "song.wav"), "a playing song is read from its file");

  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  float last = 0.0f;
  int wraps = 0;
  bool steady = true;
  while (Clock::now() - start < std::chrono::duration<double>(kSongPlayedSeconds)) {
    RunFrames(system, 0.005);
    const float time = voice->Time();
    if (time < last) {
      ++wraps;
      steady = steady && last > kSongSeconds - 0.1 && time < 0.1f;
    }
    last = time;
  }
  std::fprintf(stderr, "streamed: %d wrap(s), at %.3f s after %.3f s\n", wraps, last, kSongPlayedSeconds);
  ChildCheck(voice->IsPlaying() && wraps == 1 && steady, "the position runs on across buffers and wraps at the end");
  ChildCheck(std::abs(last - SongTimeAfter(kSongPlayedSeconds)) < 0.1f, "the position follows real time");

  // Muted from here: the wave file keeps only the run above (the device fades the gain out over a moment).
  voice->SetVolume(0.0f);
  RunFrames(system, 0.05);
  voice->Pause();
  const float held = voice->Time();
  RunFrames(system, 0.4);
  ChildCheck(voice->IsPaused() && voice->Time() == held, "pause holds the position while the frames go on");
  voice->SetPitch(2.0f);
  voice->Resume();
  RunFrames(system, 0.6);
  const float expected = SongTimeAfter(held + 1.2);
  std::fprintf(stderr, "pitch 2: from %.3f s to %.3f s (expected about %.3f s)\n", held, voice->Time(), expected);
  ChildCheck(voice->IsPlaying() && std::abs(voice->Time() - expected) < 0.1f, "pitch 2 plays the song twice as fast");
  // A frame longer than the queued second (a stall): the device runs dry, and the next Update goes on.
  voice->SetPitch(1.0f);
  RunFrames(system, 0.05);
  const float beforeStall = voice->Time();
  usleep(1300000);
  RunFrames(system, 0.05);
  const float afterStall = voice->Time();
  std::fprintf(stderr, "stall: from %.3f s to %.3f s\n", beforeStall, afterStall);
  ChildCheck(voice->IsPlaying() && afterStall != beforeStall, "a voice whose queue ran dry plays on");
  voice->Stop();
  ChildCheck(!voice->IsPlaying() && voice->Time() == 0.0f, "Stop resets");
  ChildCheck(!HoldsFileOpen(dir / "song.wav"), "Stop frees the song's decoder");
  voice->Play();
  voice->SetClip(nullptr);
  ChildCheck(!HoldsFileOpen(dir / "song.wav"), "replacing the clip frees the song's decoder");

  // Cut to its first half second while a voice streams it: the voice goes on silently, reported once.
  ClearLoggedErrors();
  voice->SetClip(system.Load("cut"));
  voice->SetPitch(1.0f);
  voice->Play();
  RunFrames(system, 0.1);
  std::filesystem::resize_file(dir / "cut.wav", 44 + 2 * 4000);
  RunFrames(system, 1.0);
  std::fprintf(stderr, "cut: at %.3f s after 1.1 s\n", voice->Time());
  const bool reported = LoggedErrors().size() == 1 && LoggedErrors()[0].find("'cut'") != std::string::npos &&
                        LoggedErrors()[0].find("stops decoding") != std::string::npos;
  ChildCheck(reported, "the cut file is reported, naming the clip and what failed");
  ChildCheck(voice->IsPlaying() && std::abs(voice->Time() - 1.1f) < 0.1f, "the voice keeps time silently");
  voice->Play();
  RunFrames(system, 0.1);
  ChildCheck(voice->IsPlaying() && LoggedErrors().size() == 1, "played again, the cut clip is silent and not reported again");
}

TEST(OpenAlWaveDevice, StreamedSongIsHeardAsItsWholeDecodeAcrossBuffersAndTheLoop) {
  WaveDeviceFolder dir([](const std::filesystem::path& folder) {
    test::WriteTone(folder / "song.wav", {.seconds = kSongSeconds,
                                          .sampleRate = kSongRate,
                                          .frequency = kToneFrequency,
                                          .amplitude = kToneAmplitude});
    test::WriteTone(folder / "cut.wav", {.seconds = 2.0, .sampleRate = 8000});
  });
  // Both clips stream: everything longer than half a second does.
  const WaveRun run = dir.Play(AudioSystemOptions{false, {dir.Path()}, 0.5}, StreamSongs);
  if (run == WaveRun::Skipped) GTEST_SKIP() << "OpenAL has no wave-file backend here";
  if (run == WaveRun::Failed) return;

  const test::Wave wave = test::ReadWave(dir.Path() / "out.wav");
  ASSERT_EQ(wave.sampleRate, kSongRate) << "the device mixes at another rate: its samples are resampled";
  const std::vector<test::ToneSpan> spans = test::FindTones(wave);
  for (const test::ToneSpan& span : spans) std::printf("  tone at %.3f s for %.3f s\n", span.start, span.seconds);
  ASSERT_EQ(spans.size(), 1u) << "a gap in the streamed song";
  EXPECT_NEAR(spans[0].seconds, kSongPlayedSeconds, 0.1);

  detail::ClipFileData song;
  ASSERT_EQ(detail::ReadClipFile(dir.Path() / "song.wav", true, song), "");
  // The voice starts where the file first leaves silence; its gain is that of a centred mono voice.
  auto first = static_cast<size_t>(std::find_if(wave.samples.begin(), wave.samples.end(),
                                                 [](float v) { return v != 0.0f; }) - wave.samples.begin());
  ASSERT_LT(first, wave.samples.size());
  if (song.samples[0] == 0) --first;
  // The device ramps the gain in over its first update; compare from a little after.
  const size_t from = first + 1024;
  const auto frames = static_cast<size_t>(song.frames);
  const auto source = [&](size_t i) { return song.samples[(i - first) % frames] / 32768.0f; };
  double sxy = 0.0, sxx = 0.0;
  for (size_t i = from; i < from + 4096; ++i) {
    sxy += wave.samples[i] * source(i);
    sxx += source(i) * source(i);
  }
  const double gain = sxy / sxx;
  const auto to = static_cast<size_t>(spans[0].start * kSongRate + (kSongPlayedSeconds - 0.15) * kSongRate);
  double worst = 0.0, worstStep = 0.0;
  size_t worstAt = from;
  for (size_t i = from; i < to; ++i) {
    const double error = std::abs(wave.samples[i] - gain * source(i));
    if (error > worst) {
      worst = error;
      worstAt = i;
    }
    worstStep = std::max(worstStep, static_cast<double>(std::abs(wave.samples[i] - wave.samples[i - 1])));
  }
  std::printf("streamed song: gain %.4f, largest difference to the whole decode %.5f at %.3f s (song time %.3f s), "
              "largest step %.4f\n",
              gain, worst, static_cast<double>(worstAt) / kSongRate,
              static_cast<double>((worstAt - first) % frames) / kSongRate, worstStep);
  EXPECT_GT(gain, 0.2);
  EXPECT_LT(worst, 2e-3) << "the streamed samples differ from the whole decode";
  // No click: no step larger than the sine's own steepest one (a gap or a jump at the wrap would be).
  const double steepest = gain * kToneAmplitude * 2.0 * M_PI * kToneFrequency / kSongRate;
  EXPECT_LT(worstStep, 1.05 * steepest);
  EXPECT_GT(to - from, frames) << "the compared stretch crosses the wrap";
}

}  // namespace
}  // namespace engine
