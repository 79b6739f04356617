#pragma once
// The last stage of every clip: no DC offset, gentle saturation of the peaks for songs, fades at the edges of
// clips that do not loop, and a peak at -1 dBFS.
#include "Signal.h"

namespace synth {

struct MasterSettings {
  double sampleRate = 44100.0;
  bool loop = false;
  float saturation = 0.0f;    // 0 = none; around 1..2 rounds off drum peaks so the mix can be louder
  double fadeInSeconds = 0.002;
  double fadeOutSeconds = 0.03;
  float peakDb = -1.0f;
};

void Master(Signal& signal, const MasterSettings& settings);

}  // namespace synth
