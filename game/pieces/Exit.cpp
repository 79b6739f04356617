#include "game/pieces/Exit.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/audio/AudioManager.h"
#include "engine/platform/Engine.h"
#include "game/core/EventManager.h"
#include "game/core/GameData.h"
#include "game/pieces/ExitParticle.h"
#include "game/pieces/ParticlesPool.h"

namespace game {

ENGINE_REGISTER_COMPONENT(Exit);

void Exit::Describe(engine::Fields<Exit>& f) { f.Field("direction", &Exit::_direction); }

void Exit::Awake() {
  // Built before play: a particle lives 1.4 to 2.9 s and one leaves every PARTICLE_INTERVAL.
  ParticlesPool::Instance().Prepare(ExitParticle::NAME, PREPARED_PARTICLES);
}

void Exit::OnTriggerEnter(engine::SceneObject& other) {
  // After a game over the level has ended already; a ball rolling in now is not a second end.
  if (other.layerName() != PLAYER_LAYER || GameData::gameOver) return;
  EventManager::Instance().Dispatch(EventManager::Instance().OnExit);
  AudioManager::Instance().PlaySound(AudioManager::GetVariant(SOUND_BASE_NAME), 1.0f);
}

void Exit::OnBecameVisible() {
  _inCameraRange = true;
  StopRoutine(_particlesCO);  // never two emission chains
  _particlesCO = StartRoutine(CreateParticle());
}

void Exit::OnBecameInvisible() {
  _inCameraRange = false;
  if (_particlesCO) StopRoutine(_particlesCO);
}

void Exit::OnDestroy() { StopAllRoutines(); }

engine::Routine Exit::CreateParticle() {
  if (engine::SceneObject* go = ParticlesPool::Instance().GetFromPool(ExitParticle::NAME)) {
    go->transform().SetPosition(transform().position());
    if (ExitParticle* particle = go->GetComponent<ExitParticle>()) particle->Init(_direction);
  }
  co_await engine::Seconds(PARTICLE_INTERVAL);
  if (_inCameraRange) _particlesCO = StartRoutine(CreateParticle());
}

}  // namespace game
