/*
 * Compares the PNG files that WritePng produces with the bytes stb makes from the same pixels,
 * then loads them back to check that the pixels survive. Pattern supplies repeatable pixels and
 * FileBytes reads a finished file for the comparison. Both forms of WritePng are exercised, the
 * one taking an image and the one pulling rows through a callback, as are the messages for writes
 * that fail.
 */
#include "engine/render/Image.h"

#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace engine {
namespace {

std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path) {
  // Binary mode keeps the platform from translating line endings. A file that cannot be opened
  // reads as empty, so callers assert the write before comparing.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A picture with flat areas, gradients and noise above, and below a field where each value is the mean of
// its left and upper neighbours, so that every one of PNG's row filters wins on some row.
Image Pattern(int width, int height, unsigned seed) {
  Image image(width, height);
  auto at = [&](int x, int y, int channel) -> std::uint8_t& {
    return image.pixels[static_cast<std::size_t>(y * width + x) * 4 + channel];
  };
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int channel = 0; channel < 4; ++channel) {
        // Unsigned arithmetic wraps by definition, and the noise is taken from the top byte
        // because the low bits of such a generator repeat quickly.
        seed = seed * 1103515245u + 12345u;
        const auto noise = static_cast<std::uint8_t>(seed >> 24);
        // Row height / 2 and the part of column 0 below it stay noise, so both neighbours exist
        // and are already written here. At 64 x 40 the averaged rows are 21 to 39.
        if (y > height / 2 && x > 0) {
          at(x, y, channel) = static_cast<std::uint8_t>((at(x - 1, y, channel) + at(x, y - 1, channel)) >> 1);
        } else if (y >= height / 2) {
          at(x, y, channel) = noise;
        } else {
          // The cast below keeps the low byte: with width 64, x = 63 gives 441, which is stored as
          // 185.
          const int gradient = channel == 0 ? (x < width / 2 ? 40 : x * 7) : y * 13 + x;
          at(x, y, channel) = static_cast<std::uint8_t>(channel == 2 && y % 3 == 0 ? noise : gradient);
        }
      }
    }
  }
  return image;
}

// The writer filters rows in place from the bottom up; the file must be what stb's own writer makes of
// the same pixels, byte for byte (screenshots compared across versions stay identical).
TEST(WritePng, WritesTheFileStbWouldWriteAndItReadsBackAsThePixels) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "tiltscape-image-test.png";
  struct Case {
    int width, height;
  } cases[] = {{1, 1}, {2, 1}, {1, 3}, {3, 2}, {17, 9}, {64, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const Image image = Pattern(c.width, c.height, static_cast<unsigned>(c.width * 31 + c.height));
    std::string error;
    ASSERT_TRUE(WritePng(path.string(), image, &error)) << error;

    std::vector<std::uint8_t> expected;
    // stb passes its context pointer back as the first argument, here the vector, and appending
    // works for any number of calls.
    auto append = [](void* to, void* data, int size) {
      auto* bytes = static_cast<std::uint8_t*>(data);
      static_cast<std::vector<std::uint8_t>*>(to)->insert(static_cast<std::vector<std::uint8_t>*>(to)->end(), bytes,
                                                           bytes + size);
    };
    ASSERT_TRUE(stbi_write_png_to_func(append, &expected, c.width, c.height, 4, image.pixels.data(), c.width * 4));
    EXPECT_EQ(FileBytes(path), expected);

    int width = 0, height = 0, channels = 0;
    // The deleter releases the buffer even when an ASSERT returns early. Asking for 4 channels
    // makes the buffer as long as image.pixels once the sizes match.
    std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> read(
        stbi_load(path.string().c_str(), &width, &height, &channels, 4), stbi_image_free);
    ASSERT_NE(read, nullptr) << stbi_failure_reason();
    ASSERT_EQ(width, c.width);
    ASSERT_EQ(height, c.height);
    EXPECT_EQ(std::vector<std::uint8_t>(read.get(), read.get() + image.pixels.size()), image.pixels);
  }
  std::filesystem::remove(path);
}

TEST(WritePng, RowsComeFromTheSourceTopRowFirst) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "tiltscape-image-rows-test.png";
  const Image image = Pattern(5, 4, 7);
  std::vector<int> asked;
  std::string error;
  ASSERT_TRUE(WritePng(
      path.string(), image.width, image.height,
      [&](int y, std::uint8_t* rgba) {
        asked.push_back(y);
        // A row is 5 * 4 = 20 bytes here, so row 2 starts at byte 40.
        std::copy_n(image.pixels.begin() + y * image.width * 4, image.width * 4, rgba);
      },
      &error))
      << error;
  EXPECT_EQ(asked, (std::vector<int>{0, 1, 2, 3}));
  const std::filesystem::path whole = std::filesystem::temp_directory_path() / "tiltscape-image-whole-test.png";
  ASSERT_TRUE(WritePng(whole.string(), image, &error)) << error;
  EXPECT_EQ(FileBytes(path), FileBytes(whole));
  std::filesystem::remove(path);
  std::filesystem::remove(whole);
}

TEST(WritePng, AFileThatCannotBeWrittenOrAnEmptyImageIsAnErrorNamingTheFile) {
  std::string error;
  EXPECT_FALSE(WritePng("/nonexistent/dir/shot.png", Pattern(2, 2, 1), &error));
  EXPECT_EQ(error, "screenshot /nonexistent/dir/shot.png: cannot write the file");
  // The error string is reused, so the new message must replace the previous one, not extend it.
  EXPECT_FALSE(WritePng("empty.png", Image(), &error));
  EXPECT_EQ(error, "screenshot empty.png: the image is empty");
  EXPECT_FALSE(std::filesystem::exists("empty.png"));
}

}  // namespace
}  // namespace engine
