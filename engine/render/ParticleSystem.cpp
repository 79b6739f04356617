/*
 * Simulates a particle effect step by step: Update ages and moves the live particles, drops the
 * dead ones, then emits what the elapsed part of the cycle calls for. Timed emission needs Play
 * first, while Emit adds particles whether or not the system is playing; both end in EmitOne,
 * which applies the maxParticles cap and rolls the starting values. The death burst is a second
 * system owned by this one: it never plays, gets its particles through Emit when a parent particle
 * dies, and is stepped by the parent's Update.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace engine {
namespace {

constexpr float kTwoPi = 6.28318530718f;
// Times within this of a boundary count as reaching it, so sixty steps of 1/60 s make a full second.
constexpr double kTimeEpsilon = 1e-6;

float Range(const RandomSource& random, const FloatRange& r) { return r.min + (r.max - r.min) * random(); }

// A unit vector within `angle` of axis, uniform over that cap of the sphere.
Vec3 DirectionInCone(const Vec3& axis, float angle, const RandomSource& random) {
  const Vec3 a = glm::length(axis) > 0.0f ? glm::normalize(axis) : Vec3(0.0f, 1.0f, 0.0f);
  const float cosAngle = std::cos(std::clamp(angle, 0.0f, 3.14159265f));
  // Equal steps in z cover equal areas of a sphere, so drawing z evenly between cosAngle and 1
  // keeps directions from crowding the axis; at 60 degrees z runs from 1 down to 0.5.
  const float z = 1.0f - random() * (1.0f - cosAngle);
  const float phi = random() * kTwoPi;
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  // The helper must not be parallel to the axis: their cross product would be zero and normalizing
  // it would give NaN.
  const Vec3 helper = std::abs(a.y) < 0.99f ? Vec3(0.0f, 1.0f, 0.0f) : Vec3(1.0f, 0.0f, 0.0f);
  const Vec3 u = glm::normalize(glm::cross(helper, a));
  const Vec3 v = glm::cross(a, u);
  return u * (r * std::cos(phi)) + v * (r * std::sin(phi)) + a * z;
}

Vec3 RandomUnitVector(const RandomSource& random) {
  const float z = random() * 2.0f - 1.0f;
  const float phi = random() * kTwoPi;
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {r * std::cos(phi), r * std::sin(phi), z};
}

glm::mat3 RotationOf(const Mat4& m) {
  glm::mat3 r(m);
  for (int i = 0; i < 3; ++i) {
    const float len = glm::length(r[i]);
    if (len > 0.0f) r[i] /= len;
  }
  return r;
}

}  // namespace

ParticleSystem::ParticleSystem(ParticleSettings settings) { SetSettings(std::move(settings)); }

void ParticleSystem::SetSettings(ParticleSettings settings) {
  // Compares pointers, not contents: passing the same deathBurst object keeps the child system and
  // its live particles, while an equal copy at another address rebuilds it and drops them.
  const bool burstChanged = settings.deathBurst != _settings.deathBurst || !_deathBurst;
  _settings = std::move(settings);
  // Room for a burst's particles, so that its first play does not grow the list step by step; bigger
  // systems (rain, spray) grow past it in their first seconds.
  _particles.reserve(static_cast<std::size_t>(std::clamp(_settings.maxParticles, 0, kReservedParticles)));
  if (!_settings.deathBurst) {
    _deathBurst.reset();
  } else if (burstChanged) {
    ParticleSettings child = *_settings.deathBurst;
    child.space = SimulationSpace::World;
    child.rateOverTime = 0.0f;
    child.bursts.clear();
    child.deathBurst.reset();  // one generation of sub-bursts is enough, and stops cycles
    _deathBurst = std::make_unique<ParticleSystem>(std::move(child));
  }
}

void ParticleSystem::Play() {
  if (_emitting) return;
  _emitting = true;
  _time = 0.0;
  _cycleRateEmitted = 0;
}

void ParticleSystem::Stop() { _emitting = false; }

void ParticleSystem::Clear() {
  _particles.clear();
  if (_deathBurst) _deathBurst->Clear();
}

bool ParticleSystem::IsAlive() const {
  return _emitting || !_particles.empty() || (_deathBurst && _deathBurst->IsAlive());
}

void ParticleSystem::Emit(int count, const Mat4& emitterToWorld, const RandomSource& random) {
  for (int i = 0; i < count; ++i) EmitOne(0.0f, emitterToWorld, random);
}

void ParticleSystem::EmitOne(float preAge, const Mat4& emitterToWorld, const RandomSource& random) {
  if (static_cast<int>(_particles.size()) >= _settings.maxParticles) return;
  const ParticleSettings::Shape& shape = _settings.shape;
  Vec3 position(0.0f);
  Vec3 direction(0.0f, 1.0f, 0.0f);
  switch (shape.type) {
    case EmitterShape::Point:
      direction = DirectionInCone(shape.direction, shape.angle, random);
      break;
    case EmitterShape::Sphere: {
      direction = RandomUnitVector(random);
      // Volume grows with the cube of the radius, so the cube root spreads particles evenly: a
      // draw of 0.125 lands at half the radius.
      const float r = shape.fromSurface ? shape.radius : shape.radius * std::cbrt(random());
      position = direction * r;
      break;
    }
    case EmitterShape::Box:
      position = (Vec3(random(), random(), random()) - 0.5f) * shape.boxSize;
      direction = DirectionInCone(shape.direction, shape.angle, random);
      break;
    case EmitterShape::Cone: {
      const Vec3 axis = glm::length(shape.direction) > 0.0f ? glm::normalize(shape.direction) : Vec3(0, 1, 0);
      const Vec3 helper = std::abs(axis.y) < 0.99f ? Vec3(0.0f, 1.0f, 0.0f) : Vec3(1.0f, 0.0f, 0.0f);
      const Vec3 u = glm::normalize(glm::cross(helper, axis));
      const Vec3 v = glm::cross(axis, u);
      // The square root spreads points evenly over the disc's area: a draw of 0.25 gives r = 0.5,
      // and so half of shape.angle as tilt.
      const float r = std::sqrt(random());
      const float phi = random() * kTwoPi;
      const Vec3 radial = u * std::cos(phi) + v * std::sin(phi);
      position = radial * (r * shape.radius);
      // Particles near the rim lean out the most, like a cone opening from the disc.
      const float tilt = shape.angle * r;
      direction = axis * std::cos(tilt) + radial * std::sin(tilt);
      break;
    }
  }
  Particle p;
  p.velocity = direction * Range(random, _settings.startSpeed);
  p.position = position;
  // Keeps lifetime above zero, since SizeOf and ColorOf divide by it.
  p.lifetime = std::max(1e-4f, Range(random, _settings.startLifetime));
  p.startSize = Range(random, _settings.startSize);
  if (_settings.startPalette.empty()) {
    p.startColor = glm::mix(_settings.startColorA, _settings.startColorB, random());
  } else {
    const auto count = static_cast<float>(_settings.startPalette.size());
    // random() may return exactly 1: with four colours that gives 4, which the min brings back to
    // the last index, 3.
    const auto pick = static_cast<std::size_t>(std::min(random() * count, count - 1.0f));
    p.startColor = _settings.startPalette[pick];
  }
  // The position takes the full transform, scale included, but the velocity only its rotation, so
  // scaling the emitter does not change speed.
  if (_settings.space == SimulationSpace::World) {
    p.position = Vec3(emitterToWorld * Vec4(p.position, 1.0f));
    p.velocity = RotationOf(emitterToWorld) * p.velocity;
  }
  ++_emittedTotal;
  if (preAge > 0.0f) {
    // Gravity is given in world axes; the transpose of a rotation is its inverse, so this turns it
    // into the emitter's axes for local particles.
    const Vec3 gravity = _settings.space == SimulationSpace::World
                             ? _settings.gravity
                             : glm::transpose(RotationOf(emitterToWorld)) * _settings.gravity;
    Simulate(p, StepOf(preAge, gravity));
    // Already expired within its first step: it is not stored and sets off no death burst, though
    // _emittedTotal has counted it.
    if (p.age >= p.lifetime) return;
  }
  _particles.push_back(p);
}

ParticleSystem::Step ParticleSystem::StepOf(float dt, const Vec3& gravity) const {
  // Clamped at zero so strong drag stops a particle rather than reversing it: drag 20 over 0.1 s
  // would otherwise give 1 - 2 = -1.
  return {dt, gravity * dt, _settings.drag > 0.0f, std::max(0.0f, 1.0f - _settings.drag * dt)};
}

void ParticleSystem::EmitDeathBurst(const Particle& dead, const Mat4& emitterToWorld, const RandomSource& random) {
  ParticleSystem& child = *_deathBurst;
  const Vec3 where = _settings.space == SimulationSpace::World ? dead.position
                                                                : Vec3(emitterToWorld * Vec4(dead.position, 1.0f));
  const std::size_t first = child._particles.size();
  child.Emit(_settings.deathBurstCount, glm::translate(Mat4(1.0f), where), random);
  if (_settings.deathBurstInheritsColor) {
    for (std::size_t i = first; i < child._particles.size(); ++i) child._particles[i].startColor = dead.startColor;
  }
}

void ParticleSystem::EmitInCycle(double from, double to, double updateOffset, float dt,
                                 const Mat4& emitterToWorld, const RandomSource& random) {
  // Each particle is aged by the part of the step after its emission time, so a stream stays even at
  // low frame rates. updateOffset is how far into this update `from` lies.
  auto preAge = [&](double at) { return static_cast<float>(dt - (updateOffset + (at - from))); };
  for (const ParticleBurst& burst : _settings.bursts) {
    for (int i = 0; i < std::max(1, burst.cycles); ++i) {
      const double at = burst.time + static_cast<double>(i) * burst.interval;
      // A shifted half-open window: a time on the boundary between two steps falls in just one of
      // them, and a burst at 0 fires in the cycle's first step.
      if (at + kTimeEpsilon >= from && at + kTimeEpsilon < to) {
        for (int n = 0; n < burst.count; ++n) EmitOne(preAge(at), emitterToWorld, random);
      }
    }
  }
  if (_settings.rateOverTime > 0.0f) {
    const double rate = _settings.rateOverTime;
    // Counts the emissions due since the cycle began, so fractions carry over: at rate 10, to =
    // 0.25 gives 2 and to = 0.3 gives 3.
    const auto target = static_cast<long long>(std::floor(rate * to + kTimeEpsilon));
    while (_cycleRateEmitted < target) {
      ++_cycleRateEmitted;
      EmitOne(std::max(0.0f, preAge(static_cast<double>(_cycleRateEmitted) / rate)), emitterToWorld, random);
    }
  }
}

void ParticleSystem::Update(float dt, const Mat4& emitterToWorld, const RandomSource& random) {
  if (dt <= 0.0f) return;
  // Stepped before the parent's particles die below, so those burst in this update start at age 0
  // and first move in the next one.
  if (_deathBurst) _deathBurst->Update(dt, Mat4(1.0f), random);

  const Vec3 gravity = _settings.space == SimulationSpace::World
                           ? _settings.gravity
                           : glm::transpose(RotationOf(emitterToWorld)) * _settings.gravity;
  const Step step = StepOf(dt, gravity);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < _particles.size(); ++i) {
    Particle& p = _particles[i];
    Simulate(p, step);
    if (p.age >= p.lifetime) {
      if (_deathBurst && _settings.deathBurstCount > 0) EmitDeathBurst(p, emitterToWorld, random);
      continue;
    }
    if (kept != i) _particles[kept] = p;
    ++kept;
  }
  // Frees the dead particles' slots before emission, which may then refill them under the cap.
  _particles.resize(kept);

  const double duration = std::max(1e-3f, _settings.duration);
  double remaining = dt;
  while (_emitting && remaining > kTimeEpsilon) {
    // Splits the update at the cycle's end: with duration 1, _time 0.9 and dt 0.25, a looping
    // system emits for 0.1, then for 0.15 of the next cycle.
    const double step = std::min(remaining, duration - _time);
    EmitInCycle(_time, _time + step, dt - remaining, dt, emitterToWorld, random);
    _time += step;
    remaining -= step;
    if (_time + kTimeEpsilon >= duration) {
      if (_settings.looping) {
        _time = 0.0;
        _cycleRateEmitted = 0;
      } else {
        _time = duration;
        _emitting = false;
      }
    }
  }
}

float ParticleSystem::SizeOf(const Particle& p) const {
  return p.startSize * _settings.sizeOverLifetime.Evaluate(p.age / p.lifetime, 1.0f);
}

Color ParticleSystem::ColorOf(const Particle& p) const {
  return p.startColor * _settings.colorOverLifetime.Evaluate(p.age / p.lifetime, Color(1.0f));
}

}  // namespace engine
