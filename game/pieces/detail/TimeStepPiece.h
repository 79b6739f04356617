#pragma once
// What the time-step pieces (Platform, Pusher, PusherBridge, RotatingPlatform) share: the start gate,
// leg progress, the rotation blend, and content fields that refuse values a level author cannot mean.
#include <nlohmann/json.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/scene/Ref.h"

namespace game {
class MovablePieceActivator;
}

namespace game::detail {

constexpr int kMinMoveRange = 1;
constexpr int kMaxMoveRange = 20;
constexpr float kMinDuration = 0.1f;
constexpr float kMaxDuration = 10.0f;

// True when the step just announced equals `targetTimeStep` and the gate reports the piece on screen.
// A gate that is unset or gone reads as off screen.
bool IsMyStep(float targetTimeStep, const engine::Ref<MovablePieceActivator>& mpa);

// Reports a piece created without its gate (a content error: such a piece never moves).
void CheckActivator(const engine::Component& piece, const engine::Ref<MovablePieceActivator>& mpa);

// Progress of a leg one frame later: t + scaled frame time / duration.
float Advance(const engine::Component& piece, float t, float duration);

// Normalised component-wise blend of two rotations the shorter way round. When both ways are equally
// short (a half turn) `to` is used as given, so the caller's sign of `to` picks the sense of the turn.
engine::Quat Nlerp(const engine::Quat& from, const engine::Quat& to, float t);

// Field parsers that refuse, naming the file, object and field, what the time step or the pieces cannot use.
void ParseTargetTimeStep(const nlohmann::json& j, float& out, const engine::FieldContext& ctx);
void ParseMoveRange(const nlohmann::json& j, int& out, const engine::FieldContext& ctx);
void ParseDuration(const nlohmann::json& j, float& out, const engine::FieldContext& ctx);

template <class T>
void TargetTimeStepField(engine::Fields<T>& f, const char* name, float T::*member) {
  f.Custom(name, [member](T& c, const nlohmann::json& j, const engine::FieldContext& ctx) {
    ParseTargetTimeStep(j, c.*member, ctx);
  });
}
template <class T>
void MoveRangeField(engine::Fields<T>& f, const char* name, int T::*member) {
  f.Custom(name, [member](T& c, const nlohmann::json& j, const engine::FieldContext& ctx) {
    ParseMoveRange(j, c.*member, ctx);
  });
}
template <class T>
void DurationField(engine::Fields<T>& f, const char* name, float T::*member) {
  f.Custom(name, [member](T& c, const nlohmann::json& j, const engine::FieldContext& ctx) {
    ParseDuration(j, c.*member, ctx);
  });
}

}  // namespace game::detail
