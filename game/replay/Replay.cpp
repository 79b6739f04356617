#include "game/replay/Replay.h"

namespace game {

bool Better(const Replay& a, const Replay& b) {
  if (a.result.exitReached != b.result.exitReached) return a.result.exitReached;
  if (a.result.score != b.result.score) return a.result.score > b.result.score;
  // Only exits have a time to beat: of two attempts that ended elsewhere, the one kept stays.
  return a.result.exitReached && a.duration() < b.duration();
}

}  // namespace game
