/*
 * Init resets a pooled particle's place, size and speed and then starts Move, which drives it
 * frame by frame until it hands the object back to ParticlesPool. Move works from _position and
 * _localScale, so Init has to set both first.
 */
#include "game/pieces/ExitParticle.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/platform/Engine.h"
#include "game/pieces/ParticlesPool.h"

namespace game {

ENGINE_REGISTER_COMPONENT(ExitParticle);

// GetFromPool matches idle objects by name, so the object must carry its kind name.
void ExitParticle::Awake() { object().SetName(NAME); }

void ExitParticle::OnDisable() { StopAllRoutines(); }

void ExitParticle::Init(Exit::DIRECTION direction) {
  _direction = direction;
  engine::Random& random = engine().random();
  const float dx = random.Range(-0.5f, 0.5f);
  const float dz = random.Range(-0.5f, 0.5f);
  _position = transform().position() + engine::Vec3(dx, 0.0f, dz);
  transform().SetPosition(_position);
  _localScale = engine::Vec3(1.0f);
  transform().SetLocalScale(_localScale);
  _speed = random.Range(MIN_SPEED, MAX_SPEED);
  // At speed 1.5 the scale loses 0.5 a second and drops below MIN_SCALE after about 1.9 s.
  _localScaleSubtracion = engine::Vec3(_speed / 3.0f);
  // Two Move routines at once would shift and shrink the particle twice a frame.
  StopRoutine(_moveCO);
  _moveCO = StartRoutine(Move());
}

engine::Routine ExitParticle::Move() {
  while (true) {
    co_await engine::EndOfFrame();
    const float dt = engine().time().deltaTime;
    if (_direction == Exit::DIRECTION::HORITONTAL)
      _position.x -= _speed * dt;
    else
      _position.y += _speed * dt;
    transform().SetPosition(_position);
    _localScale -= _localScaleSubtracion * dt;
    transform().SetLocalScale(_localScale);
    if (transform().localScale().x < MIN_SCALE) {
      ParticlesPool::Instance().AddToPool(object());
      co_return;
    }
  }
}

}  // namespace game
