/*
 * Compares the elapsed time with the level's best time and shows the sum as a results row; only
 * seconds under the best time earn points, and the base class runs the count.
 */
#include "game/screens/TimeDifferenceScoreCalculator.h"

#include <cstdlib>

#include "engine/ui/Text.h"
#include "game/core/GameData.h"
#include "game/core/Misc.h"

namespace game {

ENGINE_REGISTER_COMPONENT(TimeDifferenceScoreCalculator);

void TimeDifferenceScoreCalculator::Populate() {
  _difference = GameData::currentLevelVO->bestTime() - GameData::timeElapsed;
  UpdateDifferenceString();
}

int TimeDifferenceScoreCalculator::GetOnlyPointIncrement() const {
  const int d = GameData::currentLevelVO->bestTime() - GameData::timeElapsed;
  // A best time of 90 with 70 elapsed gives 20 x 250 = 5000; a tie or a slower run gives 0, never
  // a deduction.
  return d <= 0 ? 0 : d * TIME_DIFFERENCE_MULTIPLIER;
}

void TimeDifferenceScoreCalculator::Skip() {
  AbstractScoreCalculator::Skip();
  _difference = 0;
  UpdateDifferenceString();
}

engine::Routine TimeDifferenceScoreCalculator::_Calculate(Callback callback, float stayDelay) {
  // The first argument is true for a tie or a slower run, where the product would be zero or
  // negative.
  return CountRoutine(_difference <= 0, _difference * TIME_DIFFERENCE_MULTIPLIER, _difference, CALCULATION_SPEED,
                      std::move(callback), stayDelay);
}

void TimeDifferenceScoreCalculator::SetShown(int shown) {
  _difference = shown;
  UpdateDifferenceString();
}

void TimeDifferenceScoreCalculator::UpdateDifferenceString() {
  // Faster than the best time reads as a minus (seconds saved), slower as a plus.
  const std::string d = _difference == 0  ? "0"
                        : _difference > 0 ? "-" + std::to_string(_difference)
                                          : "+" + std::to_string(std::abs(_difference));
  _value->SetText(Misc::ToMilitaryTime(GameData::currentLevelVO->bestTime()) + " - " +
                  Misc::ToMilitaryTime(GameData::timeElapsed) + " = " + d + "s");
}

}  // namespace game
