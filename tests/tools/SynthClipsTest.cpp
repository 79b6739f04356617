// Checks the clips the synthesiser renders into the build's content folder: every clip is there (effects
// as WAV; songs as Ogg Vorbis decoding to as many frames as the header says, with no WAV beside), has a
// sensible length, is audible, keeps headroom, carries no offset, fades in and out (or loops without a
// click), and each pair of variants really sounds different.
#include <sndfile.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

enum class Kind { Effect, Song, Theme };

struct ClipCase {
  const char* folder;
  const char* name;
  Kind kind;
  bool loops;
};

const ClipCase kClips[] = {
    {"Sfx", "exit0", Kind::Effect, false},
    {"Sfx", "exit1", Kind::Effect, false},
    {"Sfx", "fireworks0", Kind::Effect, false},
    {"Sfx", "fireworks1", Kind::Effect, false},
    {"Sfx", "life-collect", Kind::Effect, false},
    {"Sfx", "life-lost0", Kind::Effect, false},
    {"Sfx", "life-lost1", Kind::Effect, false},
    {"Sfx", "score-collect0", Kind::Effect, false},
    {"Sfx", "score-collect1", Kind::Effect, false},
    {"Sfx", "tap-feedback0", Kind::Effect, false},
    {"Sfx", "tap-feedback1", Kind::Effect, false},
    {"Sfx", "time-collect", Kind::Effect, false},
    {"Sfx", "calculator-loopable", Kind::Effect, true},
    {"Sfx", "calculator-end", Kind::Effect, false},
    {"Sfx", "rewarded-video-message", Kind::Effect, false},
    {"Music", "song0", Kind::Song, false},
    {"Music", "song1", Kind::Song, false},
    {"Music", "song2", Kind::Song, false},
    {"Music", "song4", Kind::Song, false},
    {"Music", "song5", Kind::Song, false},
    {"Music", "song3", Kind::Theme, true},
    {"Music", "song6", Kind::Theme, true},
};

void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.folder << "/" << c.name; }

struct Clip {
  bool loaded = false;
  std::string error;
  SF_INFO info{};
  std::vector<float> samples;

  double Seconds() const { return static_cast<double>(samples.size()) / info.samplerate; }
};

std::string PathOf(const std::string& folder, const std::string& name, const char* extension) {
  return std::string(TILTSCAPE_BUILD_DIR) + "/content/Audio/" + folder + "/" + name + extension;
}

const char* ExtensionOf(const std::string& folder) { return folder == "Music" ? ".ogg" : ".wav"; }

Clip Load(const std::string& folder, const std::string& name) {
  const std::string path = PathOf(folder, name, ExtensionOf(folder));
  Clip clip;
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &clip.info);
  if (file == nullptr) {
    clip.error = path + ": " + sf_strerror(nullptr);
    return clip;
  }
  std::vector<float> frames(static_cast<size_t>(clip.info.frames * clip.info.channels));
  const sf_count_t read = sf_readf_float(file, frames.data(), clip.info.frames);
  sf_close(file);
  // Mono is what the synthesiser writes; should a clip have more channels, judge its first.
  for (sf_count_t i = 0; i < read; ++i) clip.samples.push_back(frames[static_cast<size_t>(i * clip.info.channels)]);
  clip.loaded = read == clip.info.frames && read > 0;
  if (!clip.loaded) clip.error = path + ": short read";
  return clip;
}

double Rms(const std::vector<float>& s, size_t begin, size_t end) {
  double sum = 0.0;
  for (size_t i = begin; i < end; ++i) sum += static_cast<double>(s[i]) * s[i];
  return end > begin ? std::sqrt(sum / static_cast<double>(end - begin)) : 0.0;
}

float Peak(const std::vector<float>& s) {
  float peak = 0.0f;
  for (const float v : s) peak = std::max(peak, std::fabs(v));
  return peak;
}

std::string CaseName(const testing::TestParamInfo<ClipCase>& info) {
  std::string name = info.param.name;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

class SynthClip : public testing::TestWithParam<ClipCase> {};

TEST_P(SynthClip, IsAWellFormedAudibleClip) {
  const ClipCase& c = GetParam();
  const Clip clip = Load(c.folder, c.name);
  ASSERT_TRUE(clip.loaded) << clip.error;

  if (c.kind == Kind::Effect) {
    EXPECT_EQ(clip.info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  } else {
    EXPECT_EQ(clip.info.format, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    const std::string wav = PathOf(c.folder, c.name, ".wav");
    EXPECT_FALSE(std::filesystem::exists(wav)) << wav << " is left over beside the Ogg";
  }
  EXPECT_EQ(clip.info.channels, 1);
  if (c.kind == Kind::Effect) {
    EXPECT_EQ(clip.info.samplerate, 44100);
  } else {
    EXPECT_TRUE(clip.info.samplerate == 32000 || clip.info.samplerate == 44100) << clip.info.samplerate;
  }

  const double seconds = clip.Seconds();
  switch (c.kind) {
    case Kind::Effect:
      EXPECT_GE(seconds, 0.04);
      EXPECT_LE(seconds, 4.0);
      break;
    case Kind::Song:
      EXPECT_GE(seconds, 60.0);
      EXPECT_LE(seconds, 120.0);
      break;
    case Kind::Theme:
      EXPECT_GE(seconds, 20.0);
      EXPECT_LE(seconds, 120.0);
      break;
  }

  // Normalised near -1 dBFS: loud enough, never touching full scale.
  const float peak = Peak(clip.samples);
  EXPECT_LT(peak, 0.97f);
  EXPECT_GT(peak, 0.5f);
  EXPECT_GT(Rms(clip.samples, 0, clip.samples.size()), 0.03) << "too quiet";

  double sum = 0.0;
  for (const float v : clip.samples) sum += v;
  EXPECT_LT(std::fabs(sum / static_cast<double>(clip.samples.size())), 0.002) << "DC offset";

  if (!c.loops) {
    // Faded at both edges: starting or stopping the clip never clicks.
    EXPECT_LT(std::fabs(clip.samples.front()), 0.01f);
    EXPECT_LT(std::fabs(clip.samples.back()), 0.01f);
  }
}

INSTANTIATE_TEST_SUITE_P(SynthAudio, SynthClip, testing::ValuesIn(kClips), CaseName);

class SynthLoop : public testing::TestWithParam<ClipCase> {};

TEST_P(SynthLoop, JoinsEndToStartWithoutAClickOrAGap) {
  const ClipCase& c = GetParam();
  const Clip clip = Load(c.folder, c.name);
  ASSERT_TRUE(clip.loaded) << clip.error;
  const std::vector<float>& s = clip.samples;
  const size_t n = s.size();
  ASSERT_GT(n, 4096u);

  // The step from the last sample back to the first must look like any other step near the seam.
  const float seam = std::fabs(s.front() - s.back());
  const size_t window = 256;
  float largestNearby = 0.0f;
  double sumNearby = 0.0;
  for (size_t i = 1; i < window; ++i) {
    const float before = std::fabs(s[n - i] - s[n - i - 1]);
    const float after = std::fabs(s[i] - s[i - 1]);
    largestNearby = std::max({largestNearby, before, after});
    sumNearby += before + after;
  }
  const double meanNearby = sumNearby / (2.0 * (window - 1));
  EXPECT_LE(seam, std::max(largestNearby, 2.0f / 32768.0f)) << "seam " << seam << ", largest nearby step " << largestNearby;
  EXPECT_LE(seam, 4.0 * meanNearby + 2.0 / 32768.0) << "seam " << seam << ", mean nearby step " << meanNearby;

  // A loop must not fade out and in again: its edges carry sound like the rest of it.
  const size_t edge = static_cast<size_t>(0.05 * clip.info.samplerate);
  const double whole = Rms(s, 0, n);
  EXPECT_GT(Rms(s, 0, edge), 0.05 * whole);
  EXPECT_GT(Rms(s, n - edge, n), 0.05 * whole);
}

std::vector<ClipCase> Loops() {
  std::vector<ClipCase> loops;
  for (const ClipCase& c : kClips)
    if (c.loops) loops.push_back(c);
  return loops;
}

INSTANTIATE_TEST_SUITE_P(SynthAudio, SynthLoop, testing::ValuesIn(Loops()), CaseName);

class SynthVariant : public testing::TestWithParam<const char*> {};

TEST_P(SynthVariant, SoundDifferentFromEachOther) {
  const std::string base = GetParam();
  const Clip a = Load("Sfx", base + "0");
  const Clip b = Load("Sfx", base + "1");
  ASSERT_TRUE(a.loaded) << a.error;
  ASSERT_TRUE(b.loaded) << b.error;
  const size_t common = std::min(a.samples.size(), b.samples.size());
  std::vector<float> difference(common);
  for (size_t i = 0; i < common; ++i) difference[i] = a.samples[i] - b.samples[i];
  const double quieter = std::min(Rms(a.samples, 0, common), Rms(b.samples, 0, common));
  // Two unrelated sounds differ by about 1.4 × their level; a copy or a near-copy by little.
  EXPECT_GT(Rms(difference, 0, common), 0.7 * quieter);
}

INSTANTIATE_TEST_SUITE_P(SynthAudio, SynthVariant,
                         testing::Values("exit", "fireworks", "life-lost", "score-collect", "tap-feedback"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
