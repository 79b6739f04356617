/*
 * Appends a named track to the score and returns the stored one for filling in.
 */
#include "Score.h"

namespace synth {

Track& Score::Add(std::string name, const Instrument& instrument, float gain) {
  Track track;
  track.name = std::move(name);
  track.instrument = instrument;
  track.gain = gain;
  tracks.push_back(std::move(track));
  return tracks.back();
}

}  // namespace synth
