#pragma once
// Stands in for the level bootstrap and the HUD in scenes that have neither (test and tool scenes): finds
// or creates the ball, resets it at this object's position, and after `startDelay` seconds raises
// OnLevelNameHiding, on which the ball calibrates and unlocks its controls. When the ball falls below the
// death plane it raises OnPlayerLifeLost and resets the ball here again.
//
// Content fields:
//   startDelay  float  0      seconds before play begins
//   holdBall    bool   false  freeze the ball where it is placed and never start play
//   respawn     bool   true   handle falls as described above
#include "engine/assets/ComponentRegistry.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "game/player/Player.h"

namespace game {

class PlayerStage : public engine::Component {
 public:
  static void Describe(engine::Fields<PlayerStage>& f) {
    f.Field("startDelay", &PlayerStage::_startDelay).Field("holdBall", &PlayerStage::_holdBall);
    f.Field("respawn", &PlayerStage::_respawn);
  }

  Player* player() const { return _player.get(); }

  void Awake() override;
  void OnDestroy() override;

  void OnDeathPlaneCollision();

 private:
  engine::Routine StartPlay();

  float _startDelay = 0.0f;
  bool _holdBall = false;
  bool _respawn = true;
  engine::Ref<Player> _player;
  engine::RoutineHandle _startPlayCO;
};

}  // namespace game
