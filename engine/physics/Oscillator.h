#pragma once
// Moves its object smoothly back and forth between where it starts and start + offset, every physics
// step (test and tool scenes: lifts and shuttles without the game's moving pieces).
//
// Content fields:
//   offset  Vec3   [0, 0, 0]  the far end, relative to the start (parent's axes)
//   period  float  4          seconds for the way there and back, above 0
//   delay   float  0          seconds to wait at the start before the first move
#include "engine/assets/ComponentRegistry.h"
#include "engine/scene/Component.h"

namespace engine {

class Oscillator : public Component {
 public:
  static void Describe(Fields<Oscillator>& f);

  void Awake() override;
  void FixedUpdate() override;

 private:
  Vec3 _offset{0.0f};
  float _period = 4.0f;
  float _delay = 0.0f;
  Vec3 _start{0.0f};
  double _elapsed = 0.0;
};

}  // namespace engine
