#pragma once
// The results row of the level's own points ("2100pt"); a level worth 0 points still runs its count.
#include "game/screens/AbstractScoreCalculator.h"

namespace game {

class LevelPointsScoreCalculator final : public AbstractScoreCalculator {
 public:
  static constexpr float CALCULATION_SPEED = 1.0f;  // seconds of one count
  static void Describe(engine::Fields<LevelPointsScoreCalculator>& f) { DescribeRow(f); }

  void Populate() override;
  int GetOnlyPointIncrement() const override;
  void Skip() override;

  int levelPoints() const { return _levelPoints; }

 protected:
  engine::Routine _Calculate(Callback callback, float stayDelay) override;
  void SetShown(int shown) override;

 private:
  void UpdateLevelPointsString();

  int _levelPoints = 0;  // points left to count
};

}  // namespace game
