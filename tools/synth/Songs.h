#pragma once
// The music: five in-level songs, the start-screen theme (song3) and the end-of-game theme (song6).
// Each is composed in its own file.
#include "Score.h"

namespace synth {

constexpr int kMusicSampleRate = 32000;

Score ComposeSong0();
Score ComposeSong1();
Score ComposeSong2();
Score ComposeSong3();
Score ComposeSong4();
Score ComposeSong5();
Score ComposeSong6();

}  // namespace synth
