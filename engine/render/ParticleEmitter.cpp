/*
 * Reads particle settings from content and runs one particle system per component. Fields fill
 * _pending through ApplySetting, and Awake seeds the random stream and hands the settings to
 * _system, which must happen before anything plays. After that Play, Stop, Clear and Emit pass
 * requests on to _system, Update moves it forward by the scene's delta time, and Draw gives it to
 * the renderer. All randomness comes from _random, so an added or removed random draw shifts the
 * later ones of this emitter alone.
 */
#include "engine/render/ParticleEmitter.h"

#include <cstdint>
#include <string>

#include <glm/gtc/constants.hpp>

#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/detail/RenderEnums.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(ParticleEmitter);

namespace {

// More particles than this at once (or a second, or bursts in a cycle) is no effect a scene can mean: it only
// exhausts the memory or stalls the frame that emits them.
constexpr Range kParticleCount{0.0, 100000.0};

// Takes 2 or [1, 3]. The size is tested before the elements are looked at, and the two values are
// passed on in the order written.
void ParseRange(const nlohmann::json& j, FloatRange& out, const FieldContext& ctx) {
  float a = 0.0f, b = 0.0f;
  if (j.is_number()) {
    ParseValue(j, a, ctx);
    out = FloatRange(a);
    return;
  }
  if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
    ParseValue(j[0], a, ctx);
    ParseValue(j[1], b, ctx);
    out = FloatRange(a, b);
    return;
  }
  ctx.Fail("expected a number or [min, max], got " + DescribeJson(j));
}

// Starts from an empty curve, so parsing again replaces the old keys instead of adding to them.
// [[0, 1], [1, 0]] adds two keys, in the order listed; the value is parsed as T, which lets sizes
// and colours share this code.
template <class T>
void ParseCurve(const nlohmann::json& j, Curve<T>& out, const FieldContext& ctx) {
  if (!j.is_array()) ctx.Fail("expected [[time, value], ...], got " + DescribeJson(j));
  out = Curve<T>();
  for (const auto& key : j) {
    if (!key.is_array() || key.size() != 2 || !key[0].is_number())
      ctx.Fail("expected a [time, value] pair, got " + DescribeJson(key));
    float time = 0.0f;
    ParseValue(key[0], time, ctx);
    T value{};
    ParseValue(key[1], value, ctx);
    out.AddKey(time, value);
  }
}

// Replaces the whole list. Keys left out of a burst keep ParticleBurst's defaults, and an unknown
// key fails, so a misspelt one does not pass unnoticed.
void ParseBursts(const nlohmann::json& j, std::vector<ParticleBurst>& out, const FieldContext& ctx) {
  if (!j.is_array()) ctx.Fail("expected a list of bursts, got " + DescribeJson(j));
  out.clear();
  for (const auto& b : j) {
    if (!b.is_object()) ctx.Fail("expected a burst {\"time\", \"count\", \"cycles\", \"interval\"}, got " + DescribeJson(b));
    ParticleBurst burst;
    for (auto it = b.begin(); it != b.end(); ++it) {
      if (it.key() == "time") ParseValue(it.value(), burst.time, ctx);
      else if (it.key() == "count") {
        ParseValue(it.value(), burst.count, ctx);
        CheckRange(burst.count, kParticleCount, ctx);
      }
      else if (it.key() == "cycles") {
        ParseValue(it.value(), burst.cycles, ctx);
        CheckRange(burst.cycles, kParticleCount, ctx);
      }
      else if (it.key() == "interval") ParseValue(it.value(), burst.interval, ctx);
      else ctx.Fail("unknown burst key '" + it.key() + "'");
    }
    out.push_back(burst);
  }
}

// Tells one colour from a pair by the first element: [1, 0, 0] starts with a number and is one
// colour, while ["#ff0000", "#00ff00"] and [[1, 0, 0], [0, 1, 0]] do not and are read as two.
bool IsColorValue(const nlohmann::json& j) {
  return j.is_string() || (j.is_array() && !j.empty() && j[0].is_number());
}

// One content field of the settings. False when the key is not a settings field.
bool ApplySetting(ParticleSettings& s, const std::string& key, const nlohmann::json& j, const FieldContext& ctx);

// ApplySetting calls this for deathBurst and is called back for each key, hence its declaration
// above. Keys that begin with "//" are skipped as notes; any other key ApplySetting does not know
// fails.
void ParseSettingsObject(const nlohmann::json& j, ParticleSettings& s, const FieldContext& ctx) {
  if (!j.is_object()) ctx.Fail("expected an object of particle settings, got " + DescribeJson(j));
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key().rfind("//", 0) == 0) continue;
    if (!ApplySetting(s, it.key(), it.value(), ctx)) ctx.Fail("unknown particle setting '" + it.key() + "'");
  }
}

bool ApplySetting(ParticleSettings& s, const std::string& key, const nlohmann::json& j, const FieldContext& ctx) {
  if (key == "duration") ParseValue(j, s.duration, ctx);
  else if (key == "looping") ParseValue(j, s.looping, ctx);
  else if (key == "maxParticles") {
    ParseValue(j, s.maxParticles, ctx);
    CheckRange(s.maxParticles, kParticleCount, ctx);
  }
  else if (key == "space") ParseValue(j, s.space, ctx);
  else if (key == "rateOverTime") {
    ParseValue(j, s.rateOverTime, ctx);
    CheckRange(s.rateOverTime, kParticleCount, ctx);
  }
  else if (key == "bursts") ParseBursts(j, s.bursts, ctx);
  else if (key == "startLifetime") ParseRange(j, s.startLifetime, ctx);
  else if (key == "startSpeed") ParseRange(j, s.startSpeed, ctx);
  else if (key == "startSize") ParseRange(j, s.startSize, ctx);
  else if (key == "startColor") {
    if (IsColorValue(j)) {
      ParseValue(j, s.startColorA, ctx);
      // A single colour fills both ends, so no earlier second colour is left behind.
      s.startColorB = s.startColorA;
    } else if (j.is_array() && j.size() == 2) {
      ParseValue(j[0], s.startColorA, ctx);
      ParseValue(j[1], s.startColorB, ctx);
    } else {
      ctx.Fail("expected a colour or [colourA, colourB], got " + DescribeJson(j));
    }
  } else if (key == "palette") ParseValue(j, s.startPalette, ctx);
  else if (key == "gravity") ParseValue(j, s.gravity, ctx);
  else if (key == "drag") ParseValue(j, s.drag, ctx);
  else if (key == "shape") ParseValue(j, s.shape.type, ctx);
  else if (key == "direction") ParseValue(j, s.shape.direction, ctx);
  else if (key == "angle") {
    // Content gives degrees and the shape holds radians: 90 is stored as about 1.571.
    float degrees = 0.0f;
    ParseValue(j, degrees, ctx);
    s.shape.angle = glm::radians(degrees);
  } else if (key == "radius") ParseValue(j, s.shape.radius, ctx);
  else if (key == "boxSize") ParseValue(j, s.shape.boxSize, ctx);
  else if (key == "fromSurface") ParseValue(j, s.shape.fromSurface, ctx);
  else if (key == "sizeOverLifetime") ParseCurve(j, s.sizeOverLifetime, ctx);
  else if (key == "colorOverLifetime") ParseCurve(j, s.colorOverLifetime, ctx);
  else if (key == "blend") ParseValue(j, s.blend, ctx);
  else if (key == "softness") ParseValue(j, s.softness, ctx);
  else if (key == "velocityStretch") ParseValue(j, s.velocityStretch, ctx);
  else if (key == "deathBurst") {
    // Starts from fresh settings, not from the parent's. Looping and the steady rate are switched
    // off before parsing, so a burst that wants them must say so. It may hold a deathBurst of its
    // own, which recurses through here.
    auto burst = std::make_shared<ParticleSettings>();
    burst->looping = false;
    burst->rateOverTime = 0.0f;
    ParseSettingsObject(j, *burst, ctx);
    s.deathBurst = std::move(burst);
  } else if (key == "deathBurstCount") {
    ParseValue(j, s.deathBurstCount, ctx);
    CheckRange(s.deathBurstCount, kParticleCount, ctx);
  }
  else if (key == "deathBurstInheritsColor") ParseValue(j, s.deathBurstInheritsColor, ctx);
  else return false;
  return true;
}

// Keep this in step with the branches of ApplySetting. A branch whose key is absent here would
// work inside a deathBurst but not as a field of the component; a key without a branch would be
// dropped silently, because Describe ignores the returned bool.
const char* const kSettingKeys[] = {
    "duration", "looping", "maxParticles", "space", "rateOverTime", "bursts", "startLifetime", "startSpeed",
    "startSize", "startColor", "palette", "gravity", "drag", "shape", "direction", "angle", "radius", "boxSize",
    "fromSurface", "sizeOverLifetime", "colorOverLifetime", "blend", "softness", "velocityStretch", "deathBurst", "deathBurstCount",
    "deathBurstInheritsColor"};

// Each emitter draws from its own stream, so effects never shift the game's random sequence; the
// streams differ by object name and creation order and repeat from run to run.
std::uint64_t NextEmitterSeed(const std::string& name) {
  static std::uint64_t created = 0;
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
  // Emitters of the same name still get different seeds: the multiplier is odd, so different
  // counts give different products modulo 2^64. The count runs on for the whole process, so a
  // scene loaded again gets new streams.
  return h ^ (++created * 0x9E3779B97F4A7C15ull);
}

}  // namespace

void ParticleEmitter::Describe(Fields<ParticleEmitter>& f) {
  f.Field("playOnAwake", &ParticleEmitter::_playOnAwake);
  f.Field("prewarm", &ParticleEmitter::_prewarm);
  for (const char* key : kSettingKeys) {
    // Capturing the bare pointer is enough, since it points to a string literal that outlives the
    // lambda.
    f.Custom(key, [key](ParticleEmitter& e, const nlohmann::json& j, const FieldContext& ctx) {
      ApplySetting(e._pending, key, j, ctx);
    });
  }
}

void ParticleEmitter::Awake() {
  // Seeding comes before any play, because prewarming already draws random values.
  _random.Seed(NextEmitterSeed(object().name()));
  // Handed over, not copied: a pooled emitter first wakes during play.
  _system.SetSettings(std::move(_pending));
  _handedOver = true;
}

// Relies on Awake having run: playing earlier would start without the content's settings.
void ParticleEmitter::OnEnable() {
  Renderable::OnEnable();
  if (_playOnAwake) Play();
}

void ParticleEmitter::OnDisable() {
  Renderable::OnDisable();
  // An inactive object shows nothing; its particles must not pop up again when it comes back.
  _system.Stop();
  // Stop alone would end emission but leave the living particles in place.
  _system.Clear();
}

// Does nothing while already emitting, so a repeated call neither restarts the effect nor prewarms
// it twice.
void ParticleEmitter::Play() {
  if (_system.IsEmitting()) return;
  _system.Play();
  if (_prewarm && _system.settings().looping) {
    const Mat4 pose = transform().localToWorld();
    const RandomSource random = [this] { return _random.Value(); };
    const float step = 1.0f / 30.0f;
    // Simulates one full duration at once, at the present pose: 5 seconds take about 150 updates
    // within this call, so a long duration makes starting costly.
    for (float t = 0.0f; t < _system.settings().duration; t += step) _system.Update(step, pose, random);
  }
}

void ParticleEmitter::Stop() { _system.Stop(); }

void ParticleEmitter::Clear() { _system.Clear(); }

// Does not ask whether the emitter is playing; the count goes straight to the system, at the
// object's present pose.
void ParticleEmitter::Emit(int count) {
  const RandomSource random = [this] { return _random.Value(); };
  _system.Emit(count, transform().localToWorld(), random);
}

// Returns early when nothing is alive. Without a render system the check below is false and the
// particles are still simulated.
void ParticleEmitter::Update() {
  if (!_system.IsAlive()) return;
  // Particles are only ever drawn, and each emitter draws from its own random stream: in a run that never
  // draws they are left unsimulated, which changes nothing else.
  if (const auto* render = scene().system<RenderSystem>(); render && render->neverDraws()) return;
  const RandomSource random = [this] { return _random.Value(); };
  _system.Update(scene().time().deltaTime, transform().localToWorld(), random);
}

// Time moves on in Update, not here, so being drawn by several cameras does not speed an effect
// up.
void ParticleEmitter::Draw(DrawContext& context) {
  context.renderer.DrawParticles(_system, transform().localToWorld());
}

}  // namespace engine
