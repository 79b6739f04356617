#include "engine/audio/detail/ClipDecoder.h"

#include "tests/engine/audio/AudioTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

// The browser reads the game's sounds with its own decoder (no libsndfile there); natively libsndfile's
// decoder is ClipDecoder::Open. Both must read the files the game ships alike.
namespace engine {
namespace {

namespace fs = std::filesystem;

// Decodes from the current position to the end, in chunks no clip length divides.
std::vector<int16_t> DecodeRest(detail::ClipDecoder& decoder) {
  std::vector<int16_t> out(static_cast<size_t>(decoder.frames() * decoder.channels()));
  int64_t done = 0;
  std::string problem;
  while (done < decoder.frames()) {
    const int64_t got =
        decoder.Decode(out.data() + done * decoder.channels(), std::min<int64_t>(3001, decoder.frames() - done), problem);
    if (got <= 0) break;
    done += got;
  }
  out.resize(static_cast<size_t>(done * decoder.channels()));
  return out;
}

std::vector<fs::path> ShippedClips() {
  std::vector<fs::path> clips;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(TILTSCAPE_BUILD_DIR) / "content" / "Audio"))
    if (entry.is_regular_file()) clips.push_back(entry.path());
  std::sort(clips.begin(), clips.end());
  return clips;
}

// Every effect (WAV) and song (Ogg Vorbis) has libsndfile's header in the browser; WAV samples are the same
// bits, and Ogg ones differ at most by the last bit (the two Vorbis decoders round apart). Rewinding plays it again.
TEST(BrowserDecoder, ReadsEveryShippedClipAsLibsndfileDoes) {
  const std::vector<fs::path> clips = ShippedClips();
  ASSERT_GE(clips.size(), 20u) << "the build's content has no audio";
  for (const fs::path& clip : clips) {
    SCOPED_TRACE(clip.filename().string());
    std::string problem;
    const auto native = detail::ClipDecoder::Open(clip, problem);
    ASSERT_TRUE(native) << problem;
    const auto browser = detail::OpenBrowserDecoder(clip, problem);
    ASSERT_TRUE(browser) << problem;
    EXPECT_EQ(browser->frames(), native->frames());
    EXPECT_EQ(browser->sampleRate(), native->sampleRate());
    EXPECT_EQ(browser->channels(), native->channels());

    const std::vector<int16_t> expected = DecodeRest(*native);
    const std::vector<int16_t> got = DecodeRest(*browser);
    ASSERT_EQ(got.size(), expected.size());
    int worst = 0;
    for (size_t i = 0; i < got.size(); ++i) worst = std::max(worst, std::abs(got[i] - expected[i]));
    EXPECT_LE(worst, clip.extension() == ".wav" ? 0 : 1) << "largest difference in a sample (1: rounding)";

    ASSERT_TRUE(browser->Rewind(problem)) << problem;
    std::vector<int16_t> again(std::min<size_t>(got.size(), 2048));
    ASSERT_GT(browser->Decode(again.data(), static_cast<int64_t>(again.size()) / browser->channels(), problem), 0);
    EXPECT_TRUE(std::equal(again.begin(), again.end(), got.begin())) << "the clip after a rewind differs";
  }
}

TEST(BrowserDecoder, AWavCutShortEndsWhereItsSamplesEnd) {
  test::ScratchDir dir;
  const fs::path path = dir.Path() / "cut.wav";
  test::WriteTone(path, {.seconds = 1.0, .sampleRate = 8000});
  fs::resize_file(path, 44 + 2 * 3000);  // 3000 of the 8000 frames left after the header
  std::string problem;
  const auto decoder = detail::OpenBrowserDecoder(path, problem);
  ASSERT_TRUE(decoder) << problem;
  EXPECT_EQ(decoder->frames(), 8000);  // as the header says
  EXPECT_EQ(DecodeRest(*decoder).size(), 3000u);
}

// Files the game cannot play are refused with what is wrong with them.
TEST(BrowserDecoder, RefusesWhatItCannotPlaySayingWhy) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* problem;
  };
  const std::string riff = std::string("RIFF\x24\0\0\0WAVE", 12);
  const std::string pcm8 = std::string("fmt \x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x40\x1f\0\0\x01\0\x08\0", 24);
  const std::string pcm16 = std::string("fmt \x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x80\x3e\0\0\x02\0\x10\0", 24);
  const Case cases[] = {
      {"empty.wav", "", "too short"},
      {"text.ogg", "not a sound at all", "neither a WAV nor an Ogg Vorbis"},
      {"header-only.wav", riff, "without a format"},
      {"eight-bit.wav", riff + pcm8 + std::string("data\0\0\0\0", 8), "not 16-bit PCM"},
      {"no-samples.wav", riff + std::string("LIST\x04\0\0\0abcd", 12) + pcm16, "without samples"},
      {"huge-chunk.wav", riff + std::string("JUNK\xf8\xff\xff\xff", 8) + pcm16 + std::string("data\0\0\0\0", 8),
       "without a format"},
      {"broken.ogg", "OggS" + std::string(60, '\x01'), "not Vorbis, or damaged"},
  };
  test::ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = dir.Path() / c.name;
    std::ofstream(path, std::ios::binary) << c.bytes;
    std::string problem;
    EXPECT_FALSE(detail::OpenBrowserDecoder(path, problem));
    EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
  }
  std::string problem;
  EXPECT_FALSE(detail::OpenBrowserDecoder(dir.Path() / "missing.wav", problem));
  EXPECT_NE(problem.find("No such file"), std::string::npos) << problem;
}

}  // namespace
}  // namespace engine
