#pragma once
// The persistent objects a scene brings in by name (the ball, the cameras, the level's screens): found in the
// running scenes, or made from their template.
#include <string>
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "engine/scene/ComponentTypeNames.h"
#include "engine/scene/SceneObject.h"

namespace game {

// The component T of the object `name`, made from `templatePath` when no object of that name carries one.
// A template whose root lacks T is a content error the caller cannot work around: it is logged, naming the
// template and the component, the object made from it is destroyed, and the result is null.
template <class T>
T* FindOrInstantiate(engine::Engine& engine, const char* name, const char* templatePath) {
  if (engine::SceneObject* found = engine.Find(name))
    if (T* component = found->GetComponent<T>()) return component;
  engine::SceneObject* created = engine.Instantiate(templatePath);
  if (!created) return nullptr;  // the template's own error is logged
  if (T* component = created->GetComponent<T>()) return component;
  engine::LogError("template '" + std::string(templatePath) + "': its root object has no " +
                   engine::RegisteredTypeName(typeid(T)) + " component, so it cannot be used as '" + name + "'");
  engine.Destroy(*created);
  return nullptr;
}

}  // namespace game
