#include "game/pieces/PickUpLabelsPool.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/platform/Engine.h"

namespace game {

ENGINE_REGISTER_COMPONENT(PickUpLabelsPool);

PickUpLabelsPool& PickUpLabelsPool::Instance() {
  if (!_instance) {
    engine::SceneObject& holder = engine::Engine::current().CreateObject(NAME);
    holder.AddComponent<PickUpLabelsPool>();  // registers itself in Awake
  }
  return *_instance;
}

void PickUpLabelsPool::Awake() {
  if (!_instance) _instance = this;
}

void PickUpLabelsPool::OnDestroy() {
  for (auto& go : _availableObjects)
    if (go) engine().Destroy(*go);
  _availableObjects.clear();
  engine().Destroy(object());
  if (_instance.get() == this) _instance.Reset();
}

engine::SceneObject* PickUpLabelsPool::GetFromPool() {
  // Labels destroyed from outside leave empty handles; they are dropped, not handed out.
  while (!_availableObjects.empty() && !_availableObjects.front()) _availableObjects.pop_front();
  if (_availableObjects.empty()) IncreaseObjects();
  if (_availableObjects.empty()) return nullptr;
  engine::SceneObject* go = _availableObjects.front().get();
  _availableObjects.pop_front();
  go->SetActive(true);
  return go;
}

void PickUpLabelsPool::AddToPool(engine::SceneObject& go) {
  go.SetActive(false);
  _availableObjects.emplace_back(&go);
}

void PickUpLabelsPool::IncreaseObjects() {
  if (engine::SceneObject* go = engine().Instantiate(TEMPLATE_PATH, &transform())) AddToPool(*go);
}

}  // namespace game
