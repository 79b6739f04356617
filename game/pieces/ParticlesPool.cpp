#include "game/pieces/ParticlesPool.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/platform/Engine.h"

namespace game {

ENGINE_REGISTER_COMPONENT(ParticlesPool);

ParticlesPool& ParticlesPool::Instance() {
  if (!_instance) {
    engine::SceneObject& holder = engine::Engine::current().CreateObject(NAME);
    holder.AddComponent<ParticlesPool>();  // registers itself in Awake
  }
  return *_instance;
}

void ParticlesPool::Awake() {
  if (!_instance) _instance = this;
}

void ParticlesPool::OnDestroy() {
  for (auto& go : _availableObjects)
    if (go) engine().Destroy(*go);
  _availableObjects.clear();
  engine().Destroy(object());
  if (_instance.get() == this) _instance.Reset();
}

engine::SceneObject* ParticlesPool::GetFromPool(const std::string& type) {
  if (!ListContains(type)) IncreaseObjects(type);
  engine::SceneObject* go = GetFromListByName(type);
  if (!go) return nullptr;
  go->SetActive(true);
  std::erase_if(_availableObjects, [go](const engine::Ref<engine::SceneObject>& r) { return r.get() == go; });
  return go;
}

void ParticlesPool::AddToPool(engine::SceneObject& go) {
  go.SetActive(false);
  go.transform().SetParent(&transform(), true);
  _availableObjects.emplace_back(&go);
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
  go->SetActive(false);
  _availableObjects.emplace_back(go);
}

bool ParticlesPool::ListContains(const std::string& type) const { return GetFromListByName(type) != nullptr; }

engine::SceneObject* ParticlesPool::GetFromListByName(const std::string& type) const {
  for (const auto& go : _availableObjects)
    if (go && go->name() == type) return go.get();
  return nullptr;
}

}  // namespace game
