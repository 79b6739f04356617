#pragma once
// An in-level checkpoint: the first body to enter its trigger makes it the place where the ball
// comes back after a lost life.
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace game {

class RespawnArea : public engine::Component {
 public:
  // False until entered once; a level author may preset it.
  bool activated = false;

  static void Describe(engine::Fields<RespawnArea>& f);
  void OnTriggerEnter(engine::SceneObject& other) override;
};

}  // namespace game
