/*
 * Keeps a burst cycle going with a routine that waits, moves the object, plays the emitter and a
 * sound, and at its end starts a fresh run of itself. Between runs only the members carry over:
 * the sound index, the last position and the handle of the latest routine.
 */
#include "game/screens/EndGameScreenParticleSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/scene/SceneObject.h"
#include "game/audio/AudioManager.h"

namespace game {

ENGINE_REGISTER_COMPONENT(EndGameScreenParticleSystem);

void EndGameScreenParticleSystem::Describe(engine::Fields<EndGameScreenParticleSystem>& f) {
  f.Required("ps", &EndGameScreenParticleSystem::_ps)
      .Required("camera", &EndGameScreenParticleSystem::_camera)
      .Field("sfxName", &EndGameScreenParticleSystem::sfxName);
}

void EndGameScreenParticleSystem::Start() { _changeOriginCO = StartRoutine(ChangeOrigin()); }

engine::Routine EndGameScreenParticleSystem::ChangeOrigin() {
  engine::Random& random = engine().random();
  // The wait, x and y are drawn in this order; swapping them would change what a given seed
  // produces.
  const float wait = random.Range(MIN_WAIT, MAX_WAIT);
  co_await engine::Seconds(wait);
  _sfxInd = 1 - _sfxInd;
  const float x = random.Range(0.0f, 1.0f);
  const float y = random.Range(0.5f, 1.0f);
  _position = _camera->ViewportToWorldPoint({x, y, 1.0f});
  object().transform().SetPosition(_position);
  _ps->Play();
  const std::string sound = SOUND_PREFIX + std::to_string(_sfxInd);
  engine::LogInfo("EndGameScreenParticleSystem: " + sfxName + " (" + sound + ")");
  AudioManager::Instance().PlaySound(sound, 1.0f);
  _changeOriginCO = StartRoutine(ChangeOrigin());
}

}  // namespace game
