#pragma once
// The names component types are registered under (by the component registry), so a component added in
// code carries the same name as one built from a content file.
#include <string>
#include <typeindex>

namespace engine {

void NameComponentType(std::type_index type, std::string name);
// The registered name of a component type, when it has one; otherwise its C++ name.
std::string RegisteredTypeName(const std::type_info& type);

}  // namespace engine
