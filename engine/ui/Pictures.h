#pragma once
// Pictures made in code, found by name: white shapes on transparency that an Image tints with its colour.
//
//   Pictures/Noise              256 x 256 film grain (grey values, opaque); tile it and move it for an animated grain
//   Pictures/Circle             a filled disc
//   Pictures/Ring               a circle outline
//   Pictures/GradientVertical   transparent at the top to opaque at the bottom
//   Pictures/Icons/<Name>       Pause, Play, Retry, Home, Star, Trophy, Leaderboard, Close, Calibrate, Next, Gear
//
// Pictures are generated on first use and kept for the life of the process. Needs no GL context.
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Image.h"

namespace engine::ui {

struct Picture {
  engine::Image pixels;
  bool pixelated = false;  // nearest-texel sampling (grain) instead of smooth
};

bool HasPicture(std::string_view name);
// Null when there is no picture of that name.
const Picture* FindPicture(std::string_view name);
std::vector<std::string> PictureNames();

}  // namespace engine::ui
