/*
 * Hands out and takes back particle objects by name. GetFromPool searches the idle list, has
 * IncreaseObjects add one object when nothing matches, and searches again, so new and reused
 * objects are both activated by TakeIdle.
 */
#include "game/pieces/ParticlesPool.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"

namespace game {

ENGINE_REGISTER_COMPONENT(ParticlesPool);

engine::SceneObject* ParticlesPool::GetFromPool(std::string_view type) {
  auto ofKind = [&type](const engine::SceneObject& go) { return go.name() == type; };
  if (engine::SceneObject* go = TakeIdle(ofKind)) return go;
  IncreaseObjects(type);
  // Null here means that IncreaseObjects could add nothing.
  return TakeIdle(ofKind);
}

void ParticlesPool::AddToPool(engine::SceneObject& go) {
  go.transform().SetParent(&transform(), true);
  AddIdle(go);
}

void ParticlesPool::Prepare(std::string_view type, std::size_t count) { PrepareObjects(TemplatePath(type), count); }

// The result refers to the shared _templatePath, so the next call overwrites it.
const std::string& ParticlesPool::TemplatePath(std::string_view type) {
  _templatePath.assign(TEMPLATE_FOLDER).append(type);
  return _templatePath;
}

void ParticlesPool::IncreaseObjects(std::string_view type) {
  engine::SceneObject* go = engine().Instantiate(TemplatePath(type), &transform());
  if (!go) return;  // the missing template is already reported
  // An object under another name would never match in GetFromPool: it would stay idle while each
  // request made one more.
  if (go->name() != type) {
    engine::LogError("particles template '" + std::string(TEMPLATE_FOLDER) + std::string(type) +
                     "' names its object '" + go->name() + "', not '" + std::string(type) +
                     "' (set its objectName to the kind name)");
    engine().Destroy(*go);
    return;
  }
  // Idle objects are inactive, so taking one out is what starts its effect.
  AddIdle(*go);
}

}  // namespace game
