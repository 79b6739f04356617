/*
 * Turns the GameData::noDeath flag into a results row worth NO_DEATH_POINTS or 0; the base class
 * does the counting and the text is rewritten from _noDeathPoints after each change.
 */
#include "game/screens/NoDeathScoreCalculator.h"

#include "engine/ui/Text.h"
#include "game/core/GameData.h"

namespace game {

ENGINE_REGISTER_COMPONENT(NoDeathScoreCalculator);

void NoDeathScoreCalculator::Populate() {
  _noDeathPoints = GameData::noDeath ? NO_DEATH_POINTS : 0;
  UpdatePointsString();
}

int NoDeathScoreCalculator::GetOnlyPointIncrement() const { return GameData::noDeath ? NO_DEATH_POINTS : 0; }

void NoDeathScoreCalculator::Skip() {
  AbstractScoreCalculator::Skip();
  _noDeathPoints = 0;
  UpdatePointsString();
}

engine::Routine NoDeathScoreCalculator::_Calculate(Callback callback, float stayDelay) {
  // The third argument is what Populate stored, so Populate has to run first.
  return CountRoutine(!GameData::noDeath, NO_DEATH_POINTS, _noDeathPoints, CALCULATION_SPEED, std::move(callback),
                      stayDelay);
}

void NoDeathScoreCalculator::SetShown(int shown) {
  _noDeathPoints = shown;
  UpdatePointsString();
}

void NoDeathScoreCalculator::UpdatePointsString() { _value->SetText(std::to_string(_noDeathPoints) + "pt"); }

}  // namespace game
