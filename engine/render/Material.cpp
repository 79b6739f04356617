/*
 * Keeps a material's colours in a list searched by exact name. Setting a known name overwrites its
 * entry and a new one is appended, so no name occurs twice and the first match is decisive.
 */
#include "engine/render/Material.h"

namespace engine {

void Material::SetColor(std::string_view name, const Color& color) {
  for (auto& entry : _colors) {
    if (entry.first == name) {
      entry.second = color;
      return;
    }
  }
  _colors.emplace_back(std::string(name), color);
}

Color Material::GetColor(std::string_view name, const Color& fallback) const {
  for (const auto& entry : _colors) {
    if (entry.first == name) return entry.second;
  }
  return fallback;
}

bool Material::HasColor(std::string_view name) const {
  for (const auto& entry : _colors) {
    if (entry.first == name) return true;
  }
  return false;
}

}  // namespace engine
