/*
 * Keeps the component types in one list, created on first use so that static registrars can fill
 * it in any order; lookup scans by name and gives null when absent.
 */
#include "engine/assets/ComponentRegistry.h"

#include <cassert>

namespace engine {

ComponentRegistry& ComponentRegistry::Instance() {
  static ComponentRegistry registry;
  return registry;
}

void ComponentRegistry::Register(ComponentType type) {
  assert(!Find(type.name) && "component type registered twice");
  NameComponentType(type.type, type.name);
  _types.push_back(std::move(type));
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
  for (const auto& t : _types)
    if (t.name == name) return &t;
  return nullptr;
}

}  // namespace engine
