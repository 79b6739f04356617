/*
 * Fills a results row from the current level's points: Populate shows the full value, _Calculate
 * hands the counting to the base class, and each change of the number goes through _levelPoints
 * before the text is rewritten.
 */
#include "game/screens/LevelPointsScoreCalculator.h"

#include "engine/ui/Text.h"
#include "game/core/GameData.h"

namespace game {

ENGINE_REGISTER_COMPONENT(LevelPointsScoreCalculator);

void LevelPointsScoreCalculator::Populate() {
  _levelPoints = GameData::currentLevelVO->levelPoints();
  UpdateLevelPointsString();
}

int LevelPointsScoreCalculator::GetOnlyPointIncrement() const { return GameData::currentLevelVO->levelPoints(); }

void LevelPointsScoreCalculator::Skip() {
  AbstractScoreCalculator::Skip();
  _levelPoints = 0;
  UpdateLevelPointsString();
}

engine::Routine LevelPointsScoreCalculator::_Calculate(Callback callback, float stayDelay) {
  // Read from the level again, not from _levelPoints, so the count has the full value whatever the
  // row shows.
  const int points = GameData::currentLevelVO->levelPoints();
  return CountRoutine(false, points, points, CALCULATION_SPEED, std::move(callback), stayDelay);
}

void LevelPointsScoreCalculator::SetShown(int shown) {
  _levelPoints = shown;
  UpdateLevelPointsString();
}

void LevelPointsScoreCalculator::UpdateLevelPointsString() { _value->SetText(std::to_string(_levelPoints) + "pt"); }

}  // namespace game
