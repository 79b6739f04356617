#pragma once
// Every clip the game plays: where it goes, whether it loops, and how it is made.
#include <functional>
#include <string>
#include <vector>

#include "Signal.h"

namespace synth {

struct ClipRecipe {
  std::string folder;  // "Sfx" or "Music", under the output folder
  std::string name;    // file name without its extension
  int sampleRate;
  bool loop;
  float saturation;
  double fadeOutSeconds;
  std::function<Signal()> render;
};

// Songs first: they take longest, so a pool of workers finishes sooner starting with them.
const std::vector<ClipRecipe>& Clips();

}  // namespace synth
