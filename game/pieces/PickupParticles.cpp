#include "game/pieces/PickupParticles.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/pieces/ParticlesPool.h"
#include "engine/render/ParticleEmitter.h"

namespace game {

ENGINE_REGISTER_COMPONENT(PickupParticles);

void PickupParticles::Describe(engine::Fields<PickupParticles>& f) {
  f.Field("objectName", &PickupParticles::_objectName);
  f.Field("ps", &PickupParticles::_ps);
}

void PickupParticles::Awake() {
  // Templates name their root after the kind already: then no copy of the name is made.
  if (object().name() != _objectName) object().SetName(_objectName);
}

void PickupParticles::OnEnable() {
  float duration = 0.0f;
  if (_ps) {
    // From the start: a system still emitting would ignore Play.
    _ps->Stop();
    _ps->Clear();
    _ps->Play();
    duration = _ps->settings().duration;
  }
  _returnCO = StartRoutine(ReturnToPool(duration));
}

engine::Routine PickupParticles::ReturnToPool(float duration) {
  co_await engine::Seconds(duration);
  ParticlesPool::Instance().AddToPool(object());
}

}  // namespace game
