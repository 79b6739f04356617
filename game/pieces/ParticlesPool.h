#pragma once
// On-demand pool of particle objects, kept by kind name: a kind is the name of the template at
// "Objects/Particles/<kind>" and of the objects made from it. One pool per scene: the first use
// creates it, it grows one object at a time only when a kind has no idle object, never shrinks, and
// goes with its scene together with every object it made (idle or in use; all are its children).
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class ParticlesPool : public engine::Component {
 public:
  static constexpr const char* NAME = "ParticlesPool";
  static constexpr const char* TEMPLATE_FOLDER = "Objects/Particles/";

  // The live pool; creates one on a new object of the active scene when there is none.
  static ParticlesPool& Instance();

  // An active object of this kind, taken out of the pool (activating it starts its effect). It stays a
  // child of the pool. Null, with an error logged, when the kind's template is missing or names its
  // objects differently.
  engine::SceneObject* GetFromPool(const std::string& type);
  // Deactivates the object, parents it to the pool and appends it to the idle list.
  void AddToPool(engine::SceneObject& go);

  // Idle objects in the order they will be reused (per kind, first first).
  const std::vector<engine::Ref<engine::SceneObject>>& availableObjects() const { return _availableObjects; }

  void Awake() override;
  void OnDestroy() override;

 private:
  void IncreaseObjects(const std::string& type);
  bool ListContains(const std::string& type) const;
  engine::SceneObject* GetFromListByName(const std::string& type) const;

  static inline engine::Ref<ParticlesPool> _instance;
  std::vector<engine::Ref<engine::SceneObject>> _availableObjects;
};

}  // namespace game
