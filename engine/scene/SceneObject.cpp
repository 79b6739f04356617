#include "engine/scene/SceneObject.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/platform/Engine.h"

namespace engine {

SceneObject::SceneObject(Engine& engine, std::string name)
    : _engine(engine), _name(std::move(name)), _transform(*this) {}

SceneObject::~SceneObject() {
  // Children are owned by the engine's list, not by the parent; just unhook them.
  for (Transform* child : std::vector<Transform*>(_transform.children())) child->SetParent(nullptr, false);
  _transform.SetParent(nullptr, false);
}

bool SceneObject::activeInHierarchy() const {
  for (const Transform* t = &_transform; t; t = t->parent())
    if (!t->object()._active) return false;
  return true;
}

void SceneObject::SetActive(bool active) {
  if (_active == active) return;
  _active = active;
  _engine.ObjectActivityChanged(*this);
}

const std::string& SceneObject::layerName() const { return _engine.layers().Name(_layer); }

bool SceneObject::kept() const {
  for (const Transform* t = &_transform; t; t = t->parent())
    if (t->object()._persistent) return true;
  return false;
}

Component& SceneObject::Attach(std::unique_ptr<Component> component, std::string typeName) {
  component->_object = this;
  component->_typeName = std::move(typeName);
  _components.push_back(std::move(component));
  return *_components.back();
}

void SceneObject::WakeIfActive(Component& c) {
  if (_adopted && activeInHierarchy()) _engine.Wake(c);
}

void SceneObject::HierarchyChanged() {
  if (_adopted) _engine.ObjectActivityChanged(*this);
}

std::string RegisteredTypeName(const std::type_info& type) {
  if (const ComponentType* t = ComponentRegistry::Instance().FindByType(type)) return t->name;
  return type.name();
}

}  // namespace engine
