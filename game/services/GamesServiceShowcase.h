#pragma once
// A developer scene for the games service's own views: when it starts it submits `score` to the leaderboard
// (none when 0), unlocks the first level's achievements and puts some steps on the incremental ones, and
// `delay` seconds later opens the leaderboard, or the achievements when `achievements` is set. Used to look at
// the views on different window shapes. The run signs in before the scene starts.
//
// Content fields: score (int, 0), achievements (bool, false), delay (float, 0.5).
#include "engine/assets/ComponentRegistry.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace game {

class GamesServiceShowcase : public engine::Component {
 public:
  static void Describe(engine::Fields<GamesServiceShowcase>& f);

  void Start() override;

 private:
  engine::Routine OpenLater();

  int _score = 0;
  bool _achievements = false;
  float _delay = 0.5f;
};

}  // namespace game
