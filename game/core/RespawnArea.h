#pragma once
// An in-level checkpoint: the first body to enter its trigger makes it the place where the ball
// comes back after a lost life.
//
// Content fields (defaults in brackets):
//   activated    preset as taken  [false]
//   marker       object whose meshes show the checkpoint; once taken, each takes activeColor
//                (keeping its own alpha)  [none]
//   activeColor  [white]
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class RespawnArea : public engine::Component {
 public:
  // False until entered once; a level author may preset it.
  bool activated = false;

  static void Describe(engine::Fields<RespawnArea>& f);
  void Start() override;
  void OnTriggerEnter(engine::SceneObject& other) override;

 private:
  void ShowTaken();

  engine::Ref<engine::SceneObject> _marker;
  engine::Color _activeColor{1.0f};
};

}  // namespace game
