/*
 * Feeds the games service a sample score and some achievement progress through
 * GamesServiceController, without looking at the results, then leaves a routine to open one of the
 * service's views after a delay.
 */
#include "game/services/GamesServiceShowcase.h"

#include "game/core/GameData.h"
#include "game/services/GamesServiceController.h"

namespace game {

ENGINE_REGISTER_COMPONENT(GamesServiceShowcase);

void GamesServiceShowcase::Describe(engine::Fields<GamesServiceShowcase>& f) {
  f.Field("score", &GamesServiceShowcase::_score);
  f.Field("achievements", &GamesServiceShowcase::_achievements);
  f.Field("delay", &GamesServiceShowcase::_delay);
}

void GamesServiceShowcase::Start() {
  if (_score > 0) GamesServiceController::SaveScoreInLeaderboard(_score, {});
  GamesServiceController::IncrementAchievement(GameData::ACHIEVEMENT_WELCOME, 1);
  // The targets in GamesServiceController.h are 50 and 200, so from zero 12 and 37 steps leave
  // both achievements part way.
  GamesServiceController::IncrementAchievement(GameData::ACHIEVEMENT_DIE_HARD, 12);
  GamesServiceController::IncrementAchievement(GameData::ACHIEVEMENT_INVESTOR, 37);
  GamesServiceController::UnlockAchievement(GameData::ACHIEVEMENT_AMATEUR);
  StartRoutine(OpenLater());
}

engine::Routine GamesServiceShowcase::OpenLater() {
  co_await engine::RealSeconds(_delay);
  if (_achievements) GamesServiceController::ShowAchievements();
  else GamesServiceController::ShowLeaderboard();
}

}  // namespace game
