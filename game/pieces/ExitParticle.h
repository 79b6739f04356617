#pragma once
// One particle of an exit's stream (pooled as "Objects/Particles/ExitParticle"): it moves up (or along
// -x for horizontal exits) at a random speed of 1 to 2 units a second and shrinks by a third of its
// speed a second, so every particle travels about 2.85 units before it is handed back to the pool.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "game/pieces/Exit.h"

namespace game {

class ExitParticle : public engine::Component {
 public:
  static constexpr const char* NAME = "ExitParticle";
  static constexpr float MIN_SPEED = 1.0f;
  static constexpr float MAX_SPEED = 2.0f;
  static constexpr float MIN_SCALE = 0.05f;  // smaller than this (x) and the particle goes back

  // Places the particle within half a unit (x, z) of where it stands, at full size, and starts it.
  void Init(Exit::DIRECTION direction);

  float speed() const { return _speed; }

  void Awake() override;
  void OnDisable() override;

 private:
  engine::Routine Move();

  float _speed = MIN_SPEED;
  engine::Vec3 _position{0.0f};
  engine::Vec3 _localScale{1.0f};
  engine::Vec3 _localScaleSubtracion{0.0f};
  Exit::DIRECTION _direction = Exit::DIRECTION::VERTICAL;
  engine::RoutineHandle _moveCO;
};

}  // namespace game
