/*
 * Holds the rules the time-step pieces share: when a piece may start, how far a leg has come, how
 * rotations blend, and which content values are accepted. The parsers read into a local value and
 * check it before they write the field.
 */
#include "game/pieces/detail/TimeStepPiece.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "engine/scene/SceneObject.h"
#include "game/core/TimeController.h"
#include "game/pieces/MovablePieceActivator.h"

namespace game::detail {

namespace {
// Below this a blend of two rotations counts as a half turn (both ways equally short).
constexpr float kHalfTurnDot = 1e-5f;
}  // namespace

bool IsMyStep(float targetTimeStep, const engine::Ref<MovablePieceActivator>& mpa) {
  // Step values are multiples of 0.25, held exactly: equality is the intended test.
  return targetTimeStep == TimeController::Instance().timeStep() && mpa && mpa->visible();
}

void CheckActivator(const engine::Component& piece, const engine::Ref<MovablePieceActivator>& mpa) {
  if (mpa) return;
  const engine::Vec3 p = piece.transform().position();
  char where[96];
  std::snprintf(where, sizeof where, "' at (%.2f, %.2f, %.2f)", p.x, p.y, p.z);
  engine::LogError(piece.typeName() + " on '" + piece.object().name() + where +
                   ": field 'mpa' names no MovablePieceActivator; the piece will never move");
}

float Advance(const engine::Component& piece, float t, float duration) {
  // A frame of 0.1 s in a 2 s leg adds 0.05. The result may pass 1, so callers must end the leg
  // themselves. ParseDuration's lower limit keeps the divisor above zero.
  return t + piece.engine().time().deltaTime / duration;
}

engine::Quat Nlerp(const engine::Quat& from, const engine::Quat& to, float t) {
  // A quaternion and its negative are the same rotation, and a negative dot product means the
  // blend would take the long way, so the target is flipped. The small margin keeps rounding noise
  // around zero from reversing a half turn.
  const engine::Quat target = glm::dot(from, to) < -kHalfTurnDot ? -to : to;
  // A weighted sum of unit quaternions is shorter than 1: halfway between two with dot product 0
  // it is about 0.707 long.
  return glm::normalize(from * (1.0f - t) + target * t);
}

void ParseTargetTimeStep(const nlohmann::json& j, float& out, const engine::FieldContext& ctx) {
  float value = 0.0f;
  engine::ParseValue(j, value, ctx);
  // With a fraction of 0.25, 1.5 gives 6 and is whole, while 1.3 gives 5.2 and is refused.
  const float steps = value / TimeController::STEP_FRACTION;
  // The range test is written as a negation so that NaN, which fails every comparison, is refused
  // too.
  if (!(value >= 0.0f && value <= TimeController::TIME_STEP_MAX) || steps != std::floor(steps))
    ctx.Fail(engine::DescribeJson(j) +
             " is not a value of the time step (0, 0.25, 0.5, ... 4); the piece would never move");
  out = value;
}

void ParseMoveRange(const nlohmann::json& j, int& out, const engine::FieldContext& ctx) {
  int value = 0;
  engine::ParseValue(j, value, ctx);
  if (value < kMinMoveRange || value > kMaxMoveRange)
    ctx.Fail(engine::DescribeJson(j) + " is not a whole number of units in 1..20");
  out = value;
}

void ParseDuration(const nlohmann::json& j, float& out, const engine::FieldContext& ctx) {
  float value = 0.0f;
  engine::ParseValue(j, value, ctx);
  if (!(value >= kMinDuration && value <= kMaxDuration))
    ctx.Fail(engine::DescribeJson(j) + " is not in 0.1..10 seconds");
  out = value;
}

}  // namespace game::detail
