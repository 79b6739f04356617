#pragma once
// Drives the ball along the level's AutopilotRoute by tilting the (simulated) device, as a player would:
// it is the accelerometer the controls read, and it never moves the ball itself. Steering starts when
// the level's play begins (OnLevelNameHiding) and stops at the exit or game over. On the start screen it presses
// Continue when it takes taps and New Game otherwise (confirming when asked); on the tutorial level it first
// presses the tutorial's calibrate and exit buttons, holding the device flat meanwhile; at the results it presses
// Continue, so that one run plays level after level; on the end-of-game screen it presses Exit once it takes taps.
// It presses nothing else.
#include "engine/input/Accelerometer.h"
#include "engine/platform/Subsystem.h"
#include "engine/scene/Ref.h"
#include "game/core/GameData.h"

namespace game {

class AutopilotRoute;
class StartScreen;

class Autopilot final : public engine::Accelerometer, public engine::Subsystem {
 public:
  Autopilot();
  ~Autopilot() override;

  engine::Vec3 acceleration() const override { return _reading; }
  void BeginFrame(engine::Scene& engine) override;
  void SceneLoaded(engine::Scene& engine) override;

  // The device reading that makes the controls push with this world force (x, z), after calibration.
  static engine::Vec3 ReadingForForce(const engine::Vec2& forceXZ, const engine::Mat4& calibration);

  std::size_t waypointIndex() const { return _index; }

  void OnLevelNameHiding();
  void OnPlayerLifeLost();
  void OnExit();
  void OnGameOver(GameData::GAME_OVER_REASON reason);

 private:
  // At the results, presses Continue as soon as it takes taps (a rewarded video plays to its end).
  void PressContinue(engine::Scene& engine);
  // On the end-of-game screen, presses Exit as soon as it takes taps.
  void PressExit(engine::Scene& engine);
  // While a tutorial is open, presses its calibrate button, then its exit, each as soon as it takes taps;
  // returns whether a tutorial is open (the device stays flat then, so the calibration is the neutral pose).
  bool PressTutorial(engine::Scene& engine);
  // On the start screen's menu: Continue when it is enabled, else New Game; on the new-game question, confirm.
  void PressStartScreenMenu(engine::Scene& engine);
  enum class Phase { Travel, WaitStep, WaitSeconds };
  void Advance(engine::Scene& engine, const engine::Vec3& ball);

  engine::Vec3 _reading = FLAT;
  engine::Ref<StartScreen> _startScreen;
  engine::Ref<AutopilotRoute> _route;
  std::size_t _index = 0;
  Phase _phase = Phase::Travel;
  double _holdUntil = 0.0;
  bool _steering = false;
  bool _relocate = false;
};

}  // namespace game
