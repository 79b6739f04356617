#pragma once
// One firework of the closing scene: again and again, after a random wait of 0.5 to 1.5 s, it moves to a random
// point of the upper half of the screen (one unit in front of the scene's camera), bursts, and plays a firework
// sound, "fireworks1" first, then "fireworks0", and so on. Several of them burst out of step, each with its own
// waits, all drawn from the engine's seeded random source.
//
// Content fields:
//   ps        ParticleEmitter  the burst, played once per cycle (required)
//   camera    Camera           the scene's camera the points are picked on (required)
//   sfxName   string           what the sound is, for the log only  [""]
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Camera;
class ParticleEmitter;
}  // namespace engine

namespace game {

class EndGameScreenParticleSystem : public engine::Component {
 public:
  static constexpr float MIN_WAIT = 0.5f;
  static constexpr float MAX_WAIT = 1.5f;
  static constexpr const char* SOUND_PREFIX = "fireworks";

  static void Describe(engine::Fields<EndGameScreenParticleSystem>& f);

  // --- State, for tests -----------------------------------------------------------------------------------------
  // Which of the two sounds the last burst played (0 before the first burst, 1 after it).
  int sfxInd() const { return _sfxInd; }
  const engine::Vec3& position() const { return _position; }

  void Start() override;

  std::string sfxName;

 private:
  engine::Routine ChangeOrigin();

  engine::Ref<engine::ParticleEmitter> _ps;
  engine::Ref<engine::Camera> _camera;
  engine::RoutineHandle _changeOriginCO;
  engine::Vec3 _position{0.0f};
  int _sfxInd = 0;
};

}  // namespace game
