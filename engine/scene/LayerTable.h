#pragma once
// Named layers (at most 32). Objects carry a layer index; the game compares layers by name.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class LayerTable {
 public:
  LayerTable() { _names.push_back("Default"); }
  static constexpr int kMaxLayers = 32;

  // Adds a layer name (or returns the existing index). Returns nullopt when the table is full.
  std::optional<int> Define(std::string_view name);
  std::optional<int> Find(std::string_view name) const;
  const std::string& Name(int index) const;
  int count() const { return static_cast<int>(_names.size()); }

  // Which layer pairs collide in physics (all by default).
  bool Collides(int a, int b) const;
  void SetCollides(int a, int b, bool collides);

 private:
  std::vector<std::string> _names;
  unsigned int _ignore[kMaxLayers] = {};
};

}  // namespace engine
