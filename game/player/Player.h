#pragma once
// The ball: a persistent object made from the template "Objects/Player". It is placed at a respawn point
// by Reset, watches once a second for a fall below the level's "DeathPlane" (a position that is no longer
// finite, after a physics blow-up, counts as a fall and is reported as an error), rides moving platforms
// (layer "Platforms") by becoming a child of the platform's moving object, tells its controls while it
// is on a ramp (layer "Ramps"), and freezes, releases, locks or unlocks itself on the game's events.
//
// Frozen: velocity zero and the rigid body kinematic, so physics no longer moves it. Released: the rigid
// body dynamic again.
//
// Content fields:
//   rb        the ball's Rigidbody ("." in the template)
//   controls  the ball's Controls ("." in the template)
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/physics/Rigidbody.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "game/core/GameData.h"
#include "game/player/Controls.h"

namespace game {

class Player : public engine::Component {
 public:
  static constexpr const char* NAME = "Player";

  // Room under each platform's parent for the ball, which rides a platform as its parent's child: a
  // level calls it at load, so that boarding one allocates nothing.
  static void PrepareRides(engine::Scene& scene);

  static void Describe(engine::Fields<Player>& f) {
    f.Field("rb", &Player::_rb).Field("controls", &Player::_controls);
  }

  // Puts the ball at `position` and releases it, and (re)starts the death-plane check against the
  // current scene's "DeathPlane"; a falling ball's FallCue look is undone at once. Velocity is left as
  // it is (zero after a freeze).
  void Reset(const engine::Vec3& position);
  void Freeze();
  void Release();

  engine::Rigidbody* rb() const { return _rb.get(); }
  Controls* controls() const { return _controls.get(); }
  const engine::Vec3& prePauseVelocity() const { return _prePauseVelocity; }
  float currentLevelDeathPlanePositionY() const { return _currentLevelDeathPlanePositionY; }

  void Awake() override;
  void OnDestroy() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnCollisionStay(const engine::Collision& collision) override;
  void OnCollisionExit(const engine::Collision& collision) override;

  void OnTutorialStart();
  void OnTutorialEnd();
  void OnPlayerLifeLost();
  void OnCalibrate();
  void OnGameOver(GameData::GAME_OVER_REASON gameOverReason);
  void OnExit();
  void OnLevelNameHiding();
  void OnPauseMenuRequest();
  void OnPauseMenuHidden();
  void OnBackToStartScreen();
  void OnLoadingEndGame();

 private:
  engine::Routine CheckDeathPlane();
  void Subscribe(bool subscribe);
  void TouchedRamp(engine::SceneObject& ramp);

  engine::Ref<engine::Rigidbody> _rb;
  engine::Ref<Controls> _controls;
  engine::Ref<engine::SceneObject> _defaultParent;
  engine::Vec3 _prePauseVelocity{0.0f};
  engine::Vec3 _prePauseAngularVelocity{0.0f};
  engine::RoutineHandle _checkDeathPlaneCO;
  float _currentLevelDeathPlanePositionY = 0.0f;
  // The platforms and ramps touched now: leaving one while still on another changes nothing.
  static constexpr std::size_t TOUCHED_ROOM = 8;
  std::vector<engine::Ref<engine::SceneObject>> _platforms;
  std::vector<engine::Ref<engine::SceneObject>> _ramps;
};

}  // namespace game
