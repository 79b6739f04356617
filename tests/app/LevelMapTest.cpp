// `tiltscape --map`: the top-down overview picture of a level with its autopilot route.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../support/HeadlessRun.h"

using testing_support::FixturePath;
using testing_support::RunGame;

namespace {

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;  // top row first
  bool IsRoute(int x, int y) const {
    const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    return p[0] > 235 && p[1] < 20 && p[2] > 235;  // the route's magenta
  }
};

Picture Load(const std::string& file) {
  Picture picture;
  int channels = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> data(
      stbi_load(file.c_str(), &picture.width, &picture.height, &channels, 3), stbi_image_free);
  if (data) picture.rgb.assign(data.get(), data.get() + static_cast<std::size_t>(picture.width) * picture.height * 3);
  return picture;
}

std::string ReadBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

testing_support::RunResult Map(const std::string& png, const std::string& scene, std::vector<std::string> more = {}) {
  std::vector<std::string> args = {"--map", png, "--scene", scene, "--content", FixturePath("map")};
  args.insert(args.end(), more.begin(), more.end());
  return RunGame(args);
}

// The fixture is an L: the route runs 18 units up +z from the start to a corner, then 16 along +x.
TEST(LevelMap, DrawsTheRouteAsALineUpThenRightAtTheLevelsScale) {
  const std::string png = testing_support::MakeTempDir() + "/map.png";
  const auto run = Map(png, "Cubes", {"--window", "400x500"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Picture map = Load(png);
  ASSERT_EQ(map.width, 400);
  ASSERT_EQ(map.height, 500);

  int x0 = map.width, x1 = -1, y0 = map.height, y1 = -1;
  for (int y = 0; y < map.height; ++y)
    for (int x = 0; x < map.width; ++x)
      if (map.IsRoute(x, y)) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  ASSERT_GE(x1, 0) << "no pixel of the route's colour";
  EXPECT_GT(x0, 0);
  EXPECT_GT(y0, 0);
  EXPECT_LT(x1, map.width - 1) << "the route lies inside the picture";
  EXPECT_LT(y1, map.height - 1);
  // The marks at the ends overhang the line by the same amount on every side, so the span keeps 18:16.
  EXPECT_NEAR(static_cast<double>(y1 - y0) / (x1 - x0), 18.0 / 16.0, 0.08);

  // The first leg is a column on the left, the second a row along the top (+z is up, +x to the right).
  const int column = x0 + 6, row = y0 + 6;
  int onColumn = 0, onRow = 0, inCorner = 0;
  for (int y = y0; y <= y1; ++y) onColumn += map.IsRoute(column, y);
  for (int x = x0; x <= x1; ++x) onRow += map.IsRoute(x, row);
  for (int y = (y0 + y1) / 2; y <= y1; ++y)
    for (int x = (x0 + x1) / 2; x <= x1; ++x) inCorner += map.IsRoute(x, y);
  EXPECT_GT(onColumn, (y1 - y0) * 9 / 10);
  EXPECT_GT(onRow, (x1 - x0) * 9 / 10);
  EXPECT_EQ(inCorner, 0) << "nothing of the route in the bottom right, away from both legs";
}

TEST(LevelMap, KeepsTheLevelsAspectByDefaultAndIsTheSamePictureTwice) {
  const std::string dir = testing_support::MakeTempDir();
  ASSERT_EQ(Map(dir + "/a.png", "Cubes").exitCode, 0);
  ASSERT_EQ(Map(dir + "/b.png", "Cubes").exitCode, 0);
  const Picture map = Load(dir + "/a.png");
  EXPECT_EQ(std::max(map.width, map.height), 1024);
  // The level is about as wide as it is tall (x -2..18 with the exit, z -2..20): a near square.
  EXPECT_NEAR(static_cast<double>(map.width) / map.height, 1.0, 0.15);
  EXPECT_EQ(ReadBytes(dir + "/a.png"), ReadBytes(dir + "/b.png"));
}

TEST(LevelMap, RefusesWhatItCannotDraw) {
  struct Case {
    std::vector<std::string> args;
    std::string mention;
  };
  const std::string png = testing_support::MakeTempDir() + "/map.png";
  const Case cases[] = {
      {{"--map", png, "--scene", "NoSuchLevel", "--content", FixturePath("map")}, "'NoSuchLevel'"},
      {{"--map", png, "--scene", "RenderPixels", "--content", FixturePath("content")}, "'RenderPixels' is not a level"},
      {{"--map", png}, "--map goes with --scene"},
      {{"--map", png, "--scene", "Cubes", "--screenshot", "x.png", "--at", "1"}, "give one of them"},
  };
  for (const Case& c : cases) {
    const auto run = RunGame(c.args);
    EXPECT_EQ(run.exitCode, 2) << c.mention;
    EXPECT_NE(run.err.find(c.mention), std::string::npos) << run.err;
  }
  EXPECT_FALSE(std::ifstream(png).good()) << "no picture is written";
  EXPECT_NE(RunGame({"--help"}).out.find("--map FILE --scene NAME"), std::string::npos);
}

}  // namespace
