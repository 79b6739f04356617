#pragma once
// On-demand pool of particle objects, kept by kind name: a kind is the name of the template at
// "Objects/Particles/<kind>" and of the objects made from it. One pool per scene (see ObjectPool): it
// grows one object at a time only when a kind has no idle object and never shrinks.
#include <string>
#include <string_view>

#include "game/pieces/ObjectPool.h"

namespace game {

class ParticlesPool : public ObjectPool<ParticlesPool> {
 public:
  static constexpr const char* NAME = "ParticlesPool";
  static constexpr const char* TEMPLATE_FOLDER = "Objects/Particles/";

  // An active object of this kind, taken out of the pool (activating it starts its effect). It stays a
  // child of the pool. Null, with an error logged, when the kind's template is missing or names its
  // objects differently.
  engine::SceneObject* GetFromPool(std::string_view type);
  // Builds objects of this kind ahead (Engine::Prepare), so that the next `count` the pool makes of it
  // only wake. Nothing is made or raised until then.
  void Prepare(std::string_view type, std::size_t count);
  // Deactivates the object, parents it to the pool and appends it to the idle list.
  void AddToPool(engine::SceneObject& go);

 private:
  void IncreaseObjects(std::string_view type);
  // The template path of a kind, composed in place: the pool makes objects during play.
  const std::string& TemplatePath(std::string_view type);

  std::string _templatePath;
};

}  // namespace game
