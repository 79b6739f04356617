#pragma once
// The burst of a pooled pick-up particle object: each activation plays the particle system from the
// start and hands the object back to the ParticlesPool after the system's duration.
//
// Content fields (of the template under "Objects/Particles/"):
//   objectName   the object's name, which must equal the kind name the template is stored under
//   ps           object carrying the ParticleEmitter; its duration is how long the object stays out
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class ParticleEmitter;
template <class T>
class Fields;
}

namespace game {

class PickupParticles : public engine::Component {
 public:
  void Awake() override;
  void OnEnable() override;

  static void Describe(engine::Fields<PickupParticles>& f);

 private:
  engine::Routine ReturnToPool(float duration);

  std::string _objectName;
  engine::Ref<engine::ParticleEmitter> _ps;
  engine::RoutineHandle _returnCO;
};

}  // namespace game
