#pragma once
// How content files write each kind of component field:
//   bool, int, float, string      as JSON values
//   Vec2/Vec3/Vec4                arrays of numbers; a Vec4 (colour) may also be "#RRGGBB" or "#RRGGBBAA"
//   Quat                          Euler angles in degrees [x, y, z] (applied z, then x, then y)
//   enumerations                  their name as a string (see EnumNames)
//   Ref<SceneObject>              the path of an object of the same file ("Level/Respawn A"), or null
//   Ref<SomeComponent>            the path of an object of the same file carrying that component
//   std::vector<...>              arrays of the above
#include <array>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/FieldContext.h"
#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

namespace engine {

// Specialise for each enumeration a component exposes:
//   template <> struct EnumNames<Platform::TYPE> { static constexpr std::pair<const char*, Platform::TYPE> values[] = {...}; };
template <class E>
struct EnumNames;

std::string DescribeJson(const nlohmann::json& j);
Quat EulerDegrees(const Vec3& degrees);
bool ParseHexColor(std::string_view text, Color& out);

void ParseValue(const nlohmann::json& j, bool& out, const FieldContext& ctx);
void ParseValue(const nlohmann::json& j, int& out, const FieldContext& ctx);
void ParseValue(const nlohmann::json& j, float& out, const FieldContext& ctx);
void ParseValue(const nlohmann::json& j, std::string& out, const FieldContext& ctx);
void ParseValue(const nlohmann::json& j, Vec2& out, const FieldContext& ctx);
void ParseValue(const nlohmann::json& j, Vec3& out, const FieldContext& ctx);
void ParseValue(const nlohmann::json& j, Vec4& out, const FieldContext& ctx);
void ParseValue(const nlohmann::json& j, Quat& out, const FieldContext& ctx);
void ParseValue(const nlohmann::json& j, Ref<SceneObject>& out, const FieldContext& ctx);

template <class E>
  requires std::is_enum_v<E>
void ParseValue(const nlohmann::json& j, E& out, const FieldContext& ctx) {
  std::string names;
  if (j.is_string()) {
    for (const auto& [name, value] : EnumNames<E>::values) {
      if (j.get<std::string>() == name) { out = value; return; }
    }
  }
  for (const auto& entry : EnumNames<E>::values) names += std::string(names.empty() ? "" : ", ") + entry.first;
  ctx.Fail("expected one of " + names + ", got " + DescribeJson(j));
}

// The values a number field accepts, both ends included; a vector field applies it to each component.
struct Range {
  double min;
  double max;
};

// Refuses, naming the field, a value outside `range`.
void CheckRange(double value, const Range& range, const FieldContext& ctx);
template <glm::length_t N>
void CheckRange(const glm::vec<N, float>& value, const Range& range, const FieldContext& ctx) {
  for (glm::length_t i = 0; i < N; ++i) CheckRange(value[i], range, ctx);
}

// Reads an object path (or null) and calls `assign` with the object once the whole file exists.
void ParseObjectPath(const nlohmann::json& j, const FieldContext& ctx,
                     std::function<void(SceneObject* target, const std::string& path, const std::string& where)> assign);

template <class T>
  requires std::is_base_of_v<Component, T>
void ParseValue(const nlohmann::json& j, Ref<T>& out, const FieldContext& ctx) {
  ParseObjectPath(j, ctx, [&out](SceneObject* target, const std::string& path, const std::string& where) {
    T* component = target ? target->GetComponent<T>() : nullptr;
    if (target && !component)
      throw LoadError(where + ": object '" + path + "' has no component of the expected type");
    out = component;
  });
}

template <class V>
void ParseValue(const nlohmann::json& j, std::vector<V>& out, const FieldContext& ctx) {
  if (!j.is_array()) ctx.Fail("expected an array, got " + DescribeJson(j));
  out.clear();
  out.resize(j.size());
  // Elements are parsed in place: deferred references keep pointing at them, so no resize afterwards.
  for (std::size_t i = 0; i < j.size(); ++i) {
    // A list names what it holds: a null entry would be a hole the component steps into.
    if (j[i].is_null()) ctx.Fail("entry " + std::to_string(i) + " of the list is null");
    ParseValue(j[i], out[i], ctx);
  }
}

}  // namespace engine
