/*
 * Turns JSON values from content files into C++ field values, with one ParseValue overload per
 * target type. A value of the wrong JSON type is reported through ctx.Fail with an excerpt from
 * DescribeJson, and the reads that follow a check rely on Fail not returning. Vectors and Euler
 * angles share ParseFloats, which sends each number through FiniteFloat. An object path may name
 * an object that does not exist yet, so ParseObjectPath gives ctx.Defer a callback that looks the
 * target up later.
 */
#include "engine/assets/FieldParsers.h"

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <limits>

#include <glm/gtc/quaternion.hpp>

namespace engine {

std::string DescribeJson(const nlohmann::json& j) {
  std::string text = j.dump();
  // Keeps the excerpt to 60 bytes: a longer dump is cut to 57 plus the three dots.
  if (text.size() > 60) text = text.substr(0, 57) + "...";
  return std::string(j.type_name()) + " " + text;
}

Quat EulerDegrees(const Vec3& d) {
  const Vec3 r = glm::radians(d);
  // The rightmost factor acts on a vector first, so reordering the factors would change the
  // rotation that the same three angles give.
  return glm::angleAxis(r.y, Vec3(0, 1, 0)) * glm::angleAxis(r.x, Vec3(1, 0, 0)) *
         glm::angleAxis(r.z, Vec3(0, 0, 1));
}

bool ParseHexColor(std::string_view text, Color& out) {
  // The '#' is optional: "FF8000" and "#FF8000" give the same colour.
  if (!text.empty() && text[0] == '#') text.remove_prefix(1);
  if (text.size() != 6 && text.size() != 8) return false;
  // Alpha starts at 1, so six digits give an opaque colour; the loop reaches the fourth channel
  // only with eight digits.
  float channels[4] = {0, 0, 0, 1};
  for (std::size_t i = 0; i < text.size() / 2; ++i) {
    int value = 0;
    for (int k = 0; k < 2; ++k) {
      const char c = text[i * 2 + k];
      int digit;
      if (c >= '0' && c <= '9') digit = c - '0';
      else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      else return false;
      // Two digits make one byte: "80" gives 8 * 16 + 0 = 128, stored as 128 / 255, about 0.502.
      value = value * 16 + digit;
    }
    channels[i] = static_cast<float>(value) / 255.0f;
  }
  // Written only once all digits are accepted, so a false return leaves the caller's colour as it
  // was.
  out = Color(channels[0], channels[1], channels[2], channels[3]);
  return true;
}

void ParseValue(const nlohmann::json& j, bool& out, const FieldContext& ctx) {
  if (!j.is_boolean()) ctx.Fail("expected true or false, got " + DescribeJson(j));
  out = j.get<bool>();
}

void ParseValue(const nlohmann::json& j, int& out, const FieldContext& ctx) {
  if (!j.is_number_integer()) ctx.Fail("expected an integer, got " + DescribeJson(j));
  // Unsigned values above the signed range would wrap when read as signed: compare them as unsigned.
  constexpr auto kMax = std::numeric_limits<int>::max();
  constexpr auto kMin = std::numeric_limits<int>::min();
  // The parser stores non-negative integers as unsigned. With a 32-bit int, 3000000000 takes the
  // unsigned branch and is refused as above 2147483647, while -5 takes the signed branch and is
  // checked against both ends.
  const bool fits = j.is_number_unsigned() ? j.get<std::uint64_t>() <= static_cast<std::uint64_t>(kMax)
                                           : j.get<std::int64_t>() >= kMin && j.get<std::int64_t>() <= kMax;
  if (!fits) ctx.Fail("the integer " + j.dump() + " does not fit (" + std::to_string(kMin) + " to " + std::to_string(kMax) + ")");
  out = j.get<int>();
}

namespace {
// Every number a component reads must stay finite once stored as a float: 1e39 would become infinity.
float FiniteFloat(const nlohmann::json& number, const FieldContext& ctx) {
  const double value = number.get<double>();
  // Written as a negated <= so that NaN, which fails every such comparison, is refused along with
  // magnitudes that are too large.
  if (!(std::fabs(value) <= std::numeric_limits<float>::max()))
    ctx.Fail("the number " + number.dump() + " is too large for a float");
  return static_cast<float>(value);
}

// Fills N consecutive floats from out on. Callers pass the address of x and rely on the other
// components following it in memory. Entries before a bad one have already been written when Fail
// is called.
template <int N>
void ParseFloats(const nlohmann::json& j, float* out, const FieldContext& ctx) {
  if (!j.is_array() || j.size() != N) ctx.Fail("expected an array of " + std::to_string(N) + " numbers, got " + DescribeJson(j));
  for (int i = 0; i < N; ++i) {
    if (!j[i].is_number()) ctx.Fail("expected an array of " + std::to_string(N) + " numbers, got " + DescribeJson(j));
    out[i] = FiniteFloat(j[i], ctx);
  }
}
}  // namespace

void ParseValue(const nlohmann::json& j, float& out, const FieldContext& ctx) {
  if (!j.is_number()) ctx.Fail("expected a number, got " + DescribeJson(j));
  out = FiniteFloat(j, ctx);
}

void CheckRange(double value, const Range& range, const FieldContext& ctx) {
  if (value >= range.min && value <= range.max) return;
  char text[96];
  std::snprintf(text, sizeof text, "%g is out of range (%g to %g)", value, range.min, range.max);
  ctx.Fail(text);
}

void ParseValue(const nlohmann::json& j, std::string& out, const FieldContext& ctx) {
  if (!j.is_string()) ctx.Fail("expected a string, got " + DescribeJson(j));
  out = j.get<std::string>();
}

void ParseValue(const nlohmann::json& j, Vec2& out, const FieldContext& ctx) { ParseFloats<2>(j, &out.x, ctx); }
void ParseValue(const nlohmann::json& j, Vec3& out, const FieldContext& ctx) { ParseFloats<3>(j, &out.x, ctx); }

void ParseValue(const nlohmann::json& j, Vec4& out, const FieldContext& ctx) {
  if (j.is_string()) {
    if (!ParseHexColor(j.get<std::string>(), out)) ctx.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + DescribeJson(j));
    return;
  }
  ParseFloats<4>(j, &out.x, ctx);
}

void ParseValue(const nlohmann::json& j, Quat& out, const FieldContext& ctx) {
  Vec3 degrees;
  ParseFloats<3>(j, &degrees.x, ctx);
  out = EulerDegrees(degrees);
}

void ParseObjectPath(const nlohmann::json& j, const FieldContext& ctx,
                     std::function<void(SceneObject*, const std::string&, const std::string&)> assign) {
  // Null needs no lookup, so assign runs at once with an empty path instead of being deferred.
  if (j.is_null()) {
    assign(nullptr, {}, ctx.where());
    return;
  }
  if (!j.is_string()) ctx.Fail("expected an object path, got " + DescribeJson(j));
  const std::string path = j.get<std::string>();
  // Taken now because the callback runs later, when ctx may be gone; the lambda holds its own
  // copies of path, where and assign.
  const std::string where = ctx.where();
  ctx.Defer([assign, path, where](const ObjectResolver& resolve) {
    SceneObject* target = resolve(path);
    if (!target) throw LoadError(where + ": no object at path '" + path + "'");
    assign(target, path, where);
  });
}

void ParseValue(const nlohmann::json& j, Ref<SceneObject>& out, const FieldContext& ctx) {
  // The lambda refers to out itself, so the field must stay at the same address until the deferred
  // callbacks have run.
  ParseObjectPath(j, ctx, [&out](SceneObject* target, const std::string&, const std::string&) { out = target; });
}

}  // namespace engine
