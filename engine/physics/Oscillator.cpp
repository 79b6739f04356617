/*
 * Swings an object along a cosine curve; each step computes the position afresh from the start
 * kept by Awake, so rounding does not build up in it.
 */
#include "engine/physics/Oscillator.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Oscillator);

void Oscillator::Describe(Fields<Oscillator>& f) {
  f.Field("offset", &Oscillator::_offset).Field("delay", &Oscillator::_delay);
  f.Custom("period", [](Oscillator& o, const nlohmann::json& j, const FieldContext& ctx) {
    ParseValue(j, o._period, ctx);
    // The negated test also rejects NaN.
    if (!(o._period > 0.0f)) ctx.Fail("period must be above 0, got " + DescribeJson(j));
  });
}

void Oscillator::Awake() { _start = transform().localPosition(); }

void Oscillator::FixedUpdate() {
  _elapsed += scene().time().frameDelta();
  const double t = std::max(0.0, _elapsed - _delay);
  const float phase = static_cast<float>(std::fmod(t, static_cast<double>(_period)) / _period);
  // With period 4 and delay 1, 3 elapsed seconds give t 2, phase 0.5 and along 1, the far end.
  const float along = 0.5f - 0.5f * std::cos(phase * 2.0f * glm::pi<float>());
  transform().SetLocalPosition(_start + _offset * along);
}

}  // namespace engine
