#pragma once
// The results row of the seconds under the level's best time: "01:30 - 01:10 = -20s" counts
// 250 points a second into the score and runs down to "= 0s"; a slower run shows "+N" and adds nothing.
#include "game/screens/AbstractScoreCalculator.h"

namespace game {

class TimeDifferenceScoreCalculator final : public AbstractScoreCalculator {
 public:
  static constexpr float CALCULATION_SPEED = 1.0f;  // seconds of one count
  static constexpr int TIME_DIFFERENCE_MULTIPLIER = 250;
  static void Describe(engine::Fields<TimeDifferenceScoreCalculator>& f) { DescribeRow(f); }

  void Populate() override;
  int GetOnlyPointIncrement() const override;
  void Skip() override;

  int difference() const { return _difference; }

 protected:
  engine::Routine _Calculate(Callback callback, float stayDelay) override;
  void SetShown(int shown) override;

 private:
  void UpdateDifferenceString();

  int _difference = 0;  // seconds under the best time left to count
};

}  // namespace game
