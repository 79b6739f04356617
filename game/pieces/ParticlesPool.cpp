#include "game/pieces/ParticlesPool.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"

namespace game {

ENGINE_REGISTER_COMPONENT(ParticlesPool);

engine::SceneObject* ParticlesPool::GetFromPool(const std::string& type) {
  auto ofKind = [&type](const engine::SceneObject& go) { return go.name() == type; };
  if (engine::SceneObject* go = TakeIdle(ofKind)) return go;
  IncreaseObjects(type);
  return TakeIdle(ofKind);
}

void ParticlesPool::AddToPool(engine::SceneObject& go) {
  go.transform().SetParent(&transform(), true);
  AddIdle(go);
}

void ParticlesPool::IncreaseObjects(const std::string& type) {
  engine::SceneObject* go = engine().Instantiate(TEMPLATE_FOLDER + type, &transform());
  if (!go) return;  // the missing template is already reported
  if (go->name() != type) {
    engine::LogError("particles template '" + std::string(TEMPLATE_FOLDER) + type + "' names its object '" +
                     go->name() + "', not '" + type + "' (set its objectName to the kind name)");
    engine().Destroy(*go);
    return;
  }
  // Idle objects are inactive, so taking one out is what starts its effect.
  AddIdle(*go);
}

}  // namespace game
