/*
 * Maps layer names to indexes in order of definition and keeps, per layer, a bit mask of the
 * layers it does not collide with.
 */
#include "engine/scene/LayerTable.h"

namespace engine {

std::optional<int> LayerTable::Define(std::string_view name) {
  if (auto existing = Find(name)) return existing;
  if (count() >= kMaxLayers) return std::nullopt;
  _names.emplace_back(name);
  return count() - 1;
}

std::optional<int> LayerTable::Find(std::string_view name) const {
  for (int i = 0; i < count(); ++i)
    if (_names[i] == name) return i;
  return std::nullopt;
}

const std::string& LayerTable::Name(int index) const {
  static const std::string unknown = "?";
  return index >= 0 && index < count() ? _names[index] : unknown;
}

bool LayerTable::Collides(int a, int b) const {
  if (a < 0 || b < 0 || a >= kMaxLayers || b >= kMaxLayers) return true;
  return (_ignore[a] & (1u << b)) == 0;
}

void LayerTable::SetCollides(int a, int b, bool collides) {
  if (a < 0 || b < 0 || a >= kMaxLayers || b >= kMaxLayers) return;
  if (collides) {
    _ignore[a] &= ~(1u << b);
    _ignore[b] &= ~(1u << a);
  } else {
    // Both directions are written so that argument order does not matter: ignoring layers 2 and 5
    // sets bit 5 in _ignore[2] and bit 2 in _ignore[5].
    _ignore[a] |= 1u << b;
    _ignore[b] |= 1u << a;
  }
}

}  // namespace engine
