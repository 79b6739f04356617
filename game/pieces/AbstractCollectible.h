#pragma once
// Base of the collectibles: spins about its own y axis while on screen, and when a body enters its
// trigger volume announces itself with OnCollectibleCollision and is destroyed at the end of the frame.
// The HUD, not the collectible, adds the life, points or seconds (it tells the kinds apart by layer:
// "CollectibleLife", "CollectibleScore", "CollectibleTimeUp").
//
// Content fields:
//   cra   object carrying the CollectibleRotationActivator of the collectible's drawn part (required)
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/pieces/CollectibleRotationActivator.h"

namespace engine {
class Engine;
template <class T>
class Fields;
}

namespace game {

class AbstractCollectible : public engine::Component {
 public:
  static constexpr std::int32_t ROTATION_SPEED = 100;  // degrees per second

  // Any body counts; the entering object is not examined. A collectible is taken once: a second body
  // entering in the same frame (before the destruction takes effect) is ignored.
  void OnTriggerEnter(engine::SceneObject& other) final;
  void Update() override;

  bool collected() const { return _collected; }
  // The particles kind its pick-up leaves (see ParticlesPool).
  virtual std::string_view particlesKind() const = 0;

  // Fills the pick-up pools for the collectibles of the active scene, before its first frame, so that
  // taking one builds no object: per particles kind as many as there are of that kind up to
  // PREPARED_PARTICLES, and labels up to PREPARED_LABELS. The autopilot runs of every level have at most
  // 2 bursts and 3 labels out at once (a burst lasts 1 s, a label 1.5 s); a pool that needs more grows.
  static constexpr std::size_t PREPARED_PARTICLES = 3;
  static constexpr std::size_t PREPARED_LABELS = 4;
  static void PreparePickUps(engine::Engine& engine);

 protected:
  // The base's content fields, for the Describe of each kind.
  template <class T>
  static void DescribeCollectible(engine::Fields<T>& f) {
    f.Required("cra", static_cast<engine::Ref<CollectibleRotationActivator> T::*>(&AbstractCollectible::_cra));
  }

  // The kind's own part of the collection, after the event and the destruction request.
  // position is the collectible's world position.
  virtual void OnCollected(const engine::Vec3& position) = 0;

  // Leaves the pick-up's particles of this kind and its floating label at position.
  static void SpawnParticles(std::string_view kind, const engine::Vec3& position);
  static void ShowLabel(const std::string& text, const engine::Color& color, const engine::Vec3& position);

  engine::Ref<CollectibleRotationActivator> _cra;

 private:
  bool _collected = false;
};

}  // namespace game
