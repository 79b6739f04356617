#pragma once
// On-demand pool of floating pick-up labels (template "UI/PickUpLabel"). Like the ParticlesPool but of
// one kind and first in, first out: the label idle longest is reused first. Labels never leave the
// pool's object. The first use in a scene creates the pool; it grows only when no idle label is left,
// never shrinks, and goes with its scene together with all its labels.
#include <deque>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class PickUpLabelsPool : public engine::Component {
 public:
  static constexpr const char* NAME = "PickUpLabelsPool";
  static constexpr const char* TEMPLATE_PATH = "UI/PickUpLabel";

  // The live pool; creates one on a new object of the active scene when there is none.
  static PickUpLabelsPool& Instance();

  // An active label, the oldest idle one (a new one when none is idle). Null, with an error logged,
  // when the template is missing.
  engine::SceneObject* GetFromPool();
  // Deactivates the label and queues it.
  void AddToPool(engine::SceneObject& go);

  // Idle labels, oldest first.
  const std::deque<engine::Ref<engine::SceneObject>>& availableObjects() const { return _availableObjects; }

  void Awake() override;
  void OnDestroy() override;

 private:
  void IncreaseObjects();

  static inline engine::Ref<PickUpLabelsPool> _instance;
  std::deque<engine::Ref<engine::SceneObject>> _availableObjects;
};

}  // namespace game
