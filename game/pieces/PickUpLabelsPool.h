#pragma once
// On-demand pool of floating pick-up labels (template "UI/PickUpLabel"), of one kind: the label idle
// longest is reused first. Labels never leave the pool's object. One pool per scene (see ObjectPool): it
// grows only when no idle label is left and never shrinks.
#include "game/pieces/ObjectPool.h"

namespace game {

class PickUpLabelsPool : public ObjectPool<PickUpLabelsPool> {
 public:
  static constexpr const char* NAME = "PickUpLabelsPool";
  static constexpr const char* TEMPLATE_PATH = "UI/PickUpLabel";

  // An active label, the oldest idle one (a new one when none is idle). Null, with an error logged,
  // when the template is missing.
  engine::SceneObject* GetFromPool();
  // Deactivates the label and queues it.
  void AddToPool(engine::SceneObject& go) { AddIdle(go); }
  // Builds labels ahead (Engine::Prepare), so that the next `count` the pool makes only wake.
  void Prepare(std::size_t count) { PrepareObjects(TEMPLATE_PATH, count); }
};

}  // namespace game
