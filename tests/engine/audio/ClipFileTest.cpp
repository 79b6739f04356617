#include "engine/audio/detail/ClipFile.h"

#include "tests/engine/audio/AudioTestFiles.h"

#include <gtest/gtest.h>


namespace engine {
namespace {

struct Song {
  const char* name;
  test::Tone tone;
};

// A stereo Ogg as the game ships its songs, and a mono WAV; lengths that no chunk size divides.
const Song kSongs[] = {
    {"song.ogg", {.seconds = 1.3, .sampleRate = 22050, .channels = 2, .frequency = 330.0,
                  .format = SF_FORMAT_OGG | SF_FORMAT_VORBIS}},
    {"song.wav", {.seconds = 0.9, .sampleRate = 8000, .frequency = 250.0}},
};

class ClipFileChunks : public ::testing::TestWithParam<Song> {
 protected:
  void SetUp() override {
    test::WriteTone(File(), GetParam().tone);
    ASSERT_EQ(detail::ReadClipFile(File(), true, _whole), "");
  }
  std::filesystem::path File() const { return _dir.Path() / GetParam().name; }

  test::ScratchDir _dir;
  detail::ClipFileData _whole;
};

// Chunks read one after another (as a stream refills its buffers) hold exactly the samples of the whole
// decode, and a looping read goes on from the first sample after the last.
TEST_P(ClipFileChunks, HoldTheWholeDecodeAndWrapToTheStart) {
  const int channels = _whole.channels;
  for (int64_t chunk : {int64_t{1000}, int64_t{4410}, _whole.frames - 7}) {
    for (bool loop : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "chunk " << chunk << (loop ? ", looping" : ""));
      detail::ClipFile file;
      ASSERT_EQ(file.Open(File()), "");
      const int64_t wanted = loop ? 5 * _whole.frames / 2 : _whole.frames + chunk;
      std::vector<int16_t> read;
      std::vector<int16_t> buffer(static_cast<size_t>(chunk * channels));
      std::string problem;
      while (static_cast<int64_t>(read.size()) / channels < wanted) {
        const int64_t got = file.Read(buffer.data(), chunk, loop, problem);
        ASSERT_GE(got, 0) << problem;
        if (got == 0) break;
        read.insert(read.end(), buffer.begin(), buffer.begin() + got * channels);
      }
      const auto total = static_cast<int64_t>(read.size()) / channels;
      EXPECT_EQ(total, loop ? (wanted + chunk - 1) / chunk * chunk : _whole.frames);
      int64_t mismatches = 0, first = -1;
      for (int64_t i = 0; i < total * channels; ++i) {
        if (read[static_cast<size_t>(i)] == _whole.samples[static_cast<size_t>(i % (_whole.frames * channels))])
          continue;
        if (first < 0) first = i / channels;
        ++mismatches;
      }
      EXPECT_EQ(mismatches, 0) << "first differing frame " << first << " of " << _whole.frames;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, ClipFileChunks, ::testing::ValuesIn(kSongs),
                         [](const auto& info) { return std::string(info.param.name).substr(5); });

TEST(ClipFile, FileCutShortWhileOpenFailsTheReadNamingWhere) {
  test::ScratchDir dir;
  const std::filesystem::path path = dir.Path() / "song.wav";
  test::WriteTone(path, {.seconds = 2.0, .sampleRate = 8000});
  detail::ClipFile file;
  ASSERT_EQ(file.Open(path), "");
  std::vector<int16_t> buffer(4000);
  std::string problem;
  ASSERT_EQ(file.Read(buffer.data(), 4000, true, problem), 4000);
  // Half a second of samples left on disk (after the 44-byte header) while the decoder holds the file.
  std::filesystem::resize_file(path, 44 + 2 * 4000 * 2);
  EXPECT_EQ(file.Read(buffer.data(), 4000, true, problem), 4000);
  EXPECT_EQ(file.Read(buffer.data(), 4000, true, problem), -1);
  EXPECT_NE(problem.find("stops decoding at 1.00 s of 2.00 s"), std::string::npos) << problem;
}

}  // namespace
}  // namespace engine
