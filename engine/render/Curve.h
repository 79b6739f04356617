#pragma once
// Piecewise-linear curves over a normalised time 0..1: a float curve and a colour gradient. An empty
// curve reads as its constant default; before the first key and after the last the ends hold.
#include <initializer_list>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

template <typename T>
class Curve {
 public:
  struct Key {
    float time;
    T value;
  };

  Curve() = default;
  explicit Curve(T constant) : _keys{{0.0f, constant}} {}
  // Keys in increasing time.
  Curve(std::initializer_list<Key> keys) : _keys(keys) {}

  static Curve Linear(T from, T to) { return Curve{{0.0f, from}, {1.0f, to}}; }

  void AddKey(float time, T value) {
    auto it = _keys.begin();
    while (it != _keys.end() && it->time <= time) ++it;
    _keys.insert(it, Key{time, value});
  }
  bool empty() const { return _keys.empty(); }
  const std::vector<Key>& keys() const { return _keys; }

  T Evaluate(float t, T fallback) const {
    if (_keys.empty()) return fallback;
    if (t <= _keys.front().time) return _keys.front().value;
    for (std::size_t i = 1; i < _keys.size(); ++i) {
      const Key& b = _keys[i];
      if (t <= b.time) {
        const Key& a = _keys[i - 1];
        const float span = b.time - a.time;
        const float f = span > 0.0f ? (t - a.time) / span : 1.0f;
        return a.value + (b.value - a.value) * f;
      }
    }
    return _keys.back().value;
  }

 private:
  std::vector<Key> _keys;
};

using FloatCurve = Curve<float>;
using ColorGradient = Curve<Color>;

}  // namespace engine
