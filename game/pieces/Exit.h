#pragma once
// The level's exit: a trigger volume that ends the level when the ball ("Player" layer) rolls in,
// raising OnExit and playing an exit sound. While on screen it emits one ExitParticle a second (the
// first as soon as it comes into view) that rises from it or drifts off along -x, shrinking away.
// Sits on the exit's drawn object, since visibility is reported for drawn objects.
//
// Content fields:
//   direction   VERTICAL (particles rise) or HORITONTAL (particles drift along -x)
#include <cstddef>
#include <cstdint>
#include <utility>

#include "engine/assets/FieldParsers.h"
#include "engine/scene/Component.h"

namespace engine {
template <class T>
class Fields;
}

namespace game {

class Exit : public engine::Component {
 public:
  enum class DIRECTION : std::int32_t { VERTICAL = 0, HORITONTAL = 1 };
  static constexpr const char* PLAYER_LAYER = "Player";
  static constexpr const char* SOUND_BASE_NAME = "exit";
  static constexpr float PARTICLE_INTERVAL = 1.0f;  // seconds between two particles
  static constexpr std::size_t PREPARED_PARTICLES = 3;  // the most out at once

  bool inCameraRange() const { return _inCameraRange; }

  void OnTriggerEnter(engine::SceneObject& other) override;
  void OnBecameVisible() override;
  void OnBecameInvisible() override;
  void Awake() override;
  void OnDestroy() override;

  static void Describe(engine::Fields<Exit>& f);

 private:
  engine::Routine CreateParticle();

  DIRECTION _direction = DIRECTION::VERTICAL;
  engine::RoutineHandle _particlesCO;
  bool _inCameraRange = false;
};

}  // namespace game

template <>
struct engine::EnumNames<game::Exit::DIRECTION> {
  using E = game::Exit::DIRECTION;
  static constexpr std::pair<const char*, E> values[] = {{"VERTICAL", E::VERTICAL}, {"HORITONTAL", E::HORITONTAL}};
};
