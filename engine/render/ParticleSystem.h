#pragma once
// Particle simulation: emission over time and in bursts, lifetime, speed, size and colour over life,
// gravity, emitter shapes, looping, and a burst on each particle's death (fireworks). Needs no GL
// context; the renderer draws the particles as camera-facing soft discs.
//
// Randomness comes from the caller (a function returning uniform floats in [0, 1]), so a run with a
// seeded source is deterministic. Time is whatever the caller steps with (usually scaled frame time).
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Curve.h"
#include "engine/render/Material.h"

namespace engine {

// Uniform float in [0, 1].
using RandomSource = std::function<float()>;

struct FloatRange {
  float min = 0.0f, max = 0.0f;
  FloatRange() = default;
  FloatRange(float value) : min(value), max(value) {}  // NOLINT: a constant reads naturally
  FloatRange(float lo, float hi) : min(lo), max(hi) {}
};

struct ParticleBurst {
  float time = 0.0f;  // seconds into each cycle
  int count = 10;
  int cycles = 1;         // how many times it fires per cycle
  float interval = 0.1f;  // between those repeats
};

enum class EmitterShape {
  Point,   // from the emitter's origin, within `angle` of `direction`
  Sphere,  // from inside a sphere of `radius` (or its surface), straight outwards
  Box,     // from inside a box of `boxSize`, within `angle` of `direction`
  Cone,    // from a disc of `radius` across `direction`, spreading up to `angle` from it
};

enum class SimulationSpace {
  Local,  // particles move with the emitter
  World,  // particles stay where they were emitted
};

struct ParticleSettings {
  float duration = 5.0f;  // seconds of one emission cycle
  bool looping = true;
  int maxParticles = 1000;
  SimulationSpace space = SimulationSpace::Local;

  float rateOverTime = 10.0f;  // particles per second
  std::vector<ParticleBurst> bursts;

  FloatRange startLifetime{5.0f};
  FloatRange startSpeed{5.0f};
  FloatRange startSize{1.0f};
  // Each particle starts with a colour between these two (one random blend factor)...
  Color startColorA{1.0f};
  Color startColorB{1.0f};
  // ...or, when this is not empty, with one of these picked at random (fireworks, confetti).
  std::vector<Color> startPalette;

  Vec3 gravity{0.0f};  // world-space acceleration, units per second squared
  float drag = 0.0f;   // fraction of the velocity lost per second

  struct Shape {
    EmitterShape type = EmitterShape::Cone;
    Vec3 direction{0.0f, 1.0f, 0.0f};  // emitter-local
    float angle = 0.4363f;             // radians (25 degrees)
    float radius = 1.0f;
    Vec3 boxSize{1.0f};
    bool fromSurface = false;  // Sphere: emit from the surface only
  } shape;

  // Multipliers over each particle's normalised age (0 at birth, 1 at death); empty means 1.
  FloatCurve sizeOverLifetime;
  ColorGradient colorOverLifetime;

  BlendMode blend = BlendMode::Additive;
  float softness = 1.0f;  // 0 hard-edged disc ... 1 soft all the way from the centre
  // Stretched billboards (rain streaks): each particle is drawn longer along its motion on screen by
  // its speed times this many seconds. 0 draws round discs.
  float velocityStretch = 0.0f;

  // When set, every particle that dies sets off this many particles of these settings where it died
  // (always simulated in world space; its rate and bursts are ignored).
  std::shared_ptr<const ParticleSettings> deathBurst;
  int deathBurstCount = 0;
  bool deathBurstInheritsColor = false;
};

struct Particle {
  Vec3 position{0.0f};  // emitter-local or world, after the system's simulation space
  Vec3 velocity{0.0f};
  Color startColor{1.0f};
  float startSize = 1.0f;
  float age = 0.0f;
  float lifetime = 1.0f;
};

class ParticleSystem {
 public:
  explicit ParticleSystem(ParticleSettings settings = {});

  const ParticleSettings& settings() const { return _settings; }
  // Changes take effect from the next update; the death burst is rebuilt when its settings change.
  void SetSettings(ParticleSettings settings);

  // Starts emitting from the start of a cycle. Does nothing while already emitting.
  void Play();
  // Stops emitting; particles already out live their lives.
  void Stop();
  // Removes every particle (the death burst's too).
  void Clear();
  // Emits count particles now, as a burst would.
  void Emit(int count, const Mat4& emitterToWorld, const RandomSource& random);

  // Advances emission and particles by dt seconds. emitterToWorld is the emitter's world transform.
  void Update(float dt, const Mat4& emitterToWorld, const RandomSource& random);

  bool IsEmitting() const { return _emitting; }
  // Emitting, or particles (of its own or of its death burst) still alive.
  bool IsAlive() const;
  // Seconds into the current cycle.
  float time() const { return static_cast<float>(_time); }

  const std::vector<Particle>& particles() const { return _particles; }
  // All particles emitted since construction (for tests and statistics).
  long long emittedCount() const { return _emittedTotal; }
  const ParticleSystem* deathBurstSystem() const { return _deathBurst.get(); }

  float SizeOf(const Particle& p) const;
  Color ColorOf(const Particle& p) const;

 private:
  static constexpr int kReservedParticles = 128;
  void EmitOne(float preAge, const Mat4& emitterToWorld, const RandomSource& random);
  void EmitInCycle(double from, double to, double updateOffset, float dt, const Mat4& emitterToWorld,
                   const RandomSource& random);
  // One simulation step, worked out once for every particle of an update.
  struct Step {
    float dt;
    Vec3 fall;    // gravity x dt
    bool drag;
    float keep;   // the fraction of speed kept under drag
  };
  Step StepOf(float dt, const Vec3& gravity) const;
  static void Simulate(Particle& p, const Step& step) {
    p.velocity += step.fall;
    if (step.drag) p.velocity *= step.keep;
    p.position += p.velocity * step.dt;
    p.age += step.dt;
  }
  void EmitDeathBurst(const Particle& dead, const Mat4& emitterToWorld, const RandomSource& random);

  ParticleSettings _settings;
  std::vector<Particle> _particles;
  std::unique_ptr<ParticleSystem> _deathBurst;
  bool _emitting = false;
  double _time = 0.0;
  long long _cycleRateEmitted = 0;
  long long _emittedTotal = 0;
};

}  // namespace engine
