#include "engine/scene/ComponentTypeNames.h"

#include <unordered_map>

namespace engine {

namespace {
// Filled by static registrars before main, read afterwards.
std::unordered_map<std::type_index, std::string>& Names() {
  static std::unordered_map<std::type_index, std::string> names;
  return names;
}
}  // namespace

void NameComponentType(std::type_index type, std::string name) { Names()[type] = std::move(name); }

std::string RegisteredTypeName(const std::type_info& type) {
  const auto it = Names().find(type);
  return it != Names().end() ? it->second : type.name();
}

}  // namespace engine
