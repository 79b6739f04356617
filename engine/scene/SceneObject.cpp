#include "engine/scene/SceneObject.h"

#include <utility>

#include "engine/scene/Scene.h"

namespace engine {

SceneObject::SceneObject(Scene& scene, std::string name)
    : _scene(scene), _name(std::move(name)), _transform(*this) {}

SceneObject::~SceneObject() {
  // Children are owned by the scene's list, not by the parent; just unhook them.
  for (Transform* child : std::vector<Transform*>(_transform.children())) child->SetParent(nullptr, false);
  _transform.SetParent(nullptr, false);
}

void SceneObject::SetName(std::string name) {
  if (name == _name) return;
  std::string old = std::exchange(_name, std::move(name));
  if (_adopted) _scene.ObjectRenamed(*this, old);
}

void SceneObject::SetActive(bool active) {
  if (_active == active) return;
  _active = active;
  _scene.ObjectActivityChanged(*this);
}

const std::string& SceneObject::layerName() const { return _scene.layers().Name(_layer); }

bool SceneObject::kept() const {
  for (const Transform* t = &_transform; t; t = t->parent())
    if (t->object()._persistent) return true;
  return false;
}

Component& SceneObject::Attach(std::unique_ptr<Component> component, std::string typeName) {
  component->_object = this;
  component->_typeName = std::move(typeName);
  component->_slot = _nextSlot++;
  _components.push_back(std::move(component));
  Component& attached = *_components.back();
  if (_adopted) _scene.ComponentAttached(attached);
  return attached;
}

void SceneObject::WakeIfActive(Component& c) {
  if (_adopted && activeInHierarchy()) _scene.Wake(c);
}

void SceneObject::HierarchyChanged() {
  // An object whose life ended is only being unhooked before deletion: nothing about it changes any more.
  if (!_lifetime.Watch().expired()) _scene.ObjectActivityChanged(*this);
}

}  // namespace engine
