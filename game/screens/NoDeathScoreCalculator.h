#pragma once
// The results row of the bonus for a level played without losing a life: "3000pt", or "0pt".
#include "game/screens/AbstractScoreCalculator.h"

namespace game {

class NoDeathScoreCalculator final : public AbstractScoreCalculator {
 public:
  static constexpr float CALCULATION_SPEED = 1.0f;  // seconds of one count
  static constexpr int NO_DEATH_POINTS = 3000;
  static void Describe(engine::Fields<NoDeathScoreCalculator>& f) { DescribeRow(f); }

  void Populate() override;
  int GetOnlyPointIncrement() const override;
  void Skip() override;

  int noDeathPoints() const { return _noDeathPoints; }

 protected:
  engine::Routine _Calculate(Callback callback, float stayDelay) override;
  void SetShown(int shown) override;

 private:
  void UpdatePointsString();

  int _noDeathPoints = 0;  // points left to count
};

}  // namespace game
