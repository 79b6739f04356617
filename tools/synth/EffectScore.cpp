/*
 * Prepares an effect's score with shared room and echo settings, and adds reverb to sounds built
 * by hand.
 */
#include "EffectScore.h"

#include "Reverb.h"
#include "Sfx.h"

namespace synth {

Score EffectScore(const char* name, double seconds) {
  Score score;
  score.sampleRate = kSfxSampleRate;
  score.bpm = 60.0;
  score.lengthBeats = seconds;
  score.tailSeconds = 0.0;
  score.seed = SeedFromName(name);
  score.reverbRoom = 0.55f;
  score.reverbDamping = 0.5f;
  score.delayBeats = 0.12;
  score.delayFeedback = 0.25f;
  return score;
}

void AddRoom(Signal& signal, double sampleRate, float room, float wet, double tailSeconds) {
  // The silence is added first so the loop keeps feeding the reverb after the sound ends and its
  // tail is captured.
  signal.resize(signal.size() + SamplesOf(tailSeconds, sampleRate), 0.0f);
  Reverb reverb(sampleRate, room, 0.5f);
  for (float& v : signal) v += wet * reverb.Process(v);
}

}  // namespace synth
