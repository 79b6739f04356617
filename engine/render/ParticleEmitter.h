#pragma once
// A particle system on a scene object: emits from the object's pose, simulates with the scaled frame
// time and is drawn by the cameras that take its layer. World-space particles stay where they were
// emitted; local-space particles move with the object (a child of a camera makes screen-space rain).
//
// Content fields (defaults in brackets; ranges are a number or [min, max]):
//   playOnAwake       start emitting when enabled  [true]
//   prewarm           a looping system starts as if it had run one cycle  [false]
//   duration, looping, maxParticles  [5, true, 1000]
//   (maxParticles, rateOverTime, the bursts' count and cycles and deathBurstCount: each 0 to 100000)
//   space             Local | World  [Local]
//   rateOverTime      particles per second  [10]
//   bursts            [{"time": s, "count": n, "cycles": n, "interval": s}, ...]
//   startLifetime, startSpeed, startSize  ranges  [5, 5, 1]
//   startColor        a colour, or [colourA, colourB] to pick between  [white]
//   palette           colours to pick one of (overrides startColor)
//   gravity           world units / s^2  [[0, 0, 0]];  drag: fraction of speed lost per second  [0]
//   shape             Point | Sphere | Box | Cone  [Cone];  direction  [[0, 1, 0]];  angle (degrees)  [25]
//   radius  [1];  boxSize  [[1, 1, 1]];  fromSurface  [false]
//   sizeOverLifetime  [[t, size], ...];  colorOverLifetime  [[t, colour], ...]
//   blend             Opaque | Alpha | Additive  [Additive];  softness 0 (hard disc) .. 1  [1]
//   velocityStretch   draw each particle longer along its motion by speed x this (seconds)  [0]
//   deathBurst        an object of these same fields: what each dying particle sets off (fireworks)
//   deathBurstCount  [0];  deathBurstInheritsColor  [false]
#include <cstdint>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Random.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderable.h"

namespace engine {

class ParticleEmitter : public Renderable {
 public:
  static void Describe(Fields<ParticleEmitter>& f);

  // Starts emitting from the start of a cycle (nothing happens while already emitting).
  void Play();
  // Stops emitting; particles already out live their lives.
  void Stop();
  // Removes every particle.
  void Clear();
  void Emit(int count);

  bool isPlaying() const { return _system.IsEmitting(); }
  // Emitting or with particles alive.
  bool isAlive() const { return _system.IsAlive(); }
  // As authored or last set, also before the object first wakes (the system takes them on Awake).
  const ParticleSettings& settings() const { return _handedOver ? _system.settings() : _pending; }
  void SetSettings(ParticleSettings settings) {
    if (_handedOver)
      _system.SetSettings(std::move(settings));
    else
      _pending = std::move(settings);
  }
  const ParticleSystem& system() const { return _system; }
  bool playOnAwake() const { return _playOnAwake; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // Particles wander away from the emitter: never culled, never the reason an object is visible.
  bool WorldBounds(Aabb&) const override { return false; }
  bool reportsVisibility() const override { return false; }
  void Draw(DrawContext& context) override;

 private:
  ParticleSystem _system;
  ParticleSettings _pending;  // what the content fields set; handed to the system on Awake
  bool _handedOver = false;
  Random _random;
  bool _playOnAwake = true;
  bool _prewarm = false;
};

}  // namespace engine
