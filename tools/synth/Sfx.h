#pragma once
// The sound effects. Variant numbers pick a second version of the same sound (other notes or timbre).
#include "Signal.h"

namespace synth {

constexpr int kSfxSampleRate = 44100;

// Interface: taps, the score calculator's counting loop and closing ding, the rewarded-video jingle.
Signal TapFeedback(int variant);
Signal CalculatorLoop();
Signal CalculatorEnd();
Signal RewardedVideoMessage();

// Pickups and losses in play.
Signal LifeCollect();
Signal ScoreCollect(int variant);
Signal TimeCollect();
Signal LifeLost(int variant);

// Celebrations: the level exit's fanfare and the end-of-game fireworks.
Signal ExitFanfare(int variant);
Signal Fireworks(int variant);

}  // namespace synth
