#include "engine/assets/FieldParsers.h"

#include <glm/gtc/quaternion.hpp>

namespace engine {

std::string DescribeJson(const nlohmann::json& j) {
  std::string text = j.dump();
  if (text.size() > 60) text = text.substr(0, 57) + "...";
  return std::string(j.type_name()) + " " + text;
}

Quat EulerDegrees(const Vec3& d) {
  const Vec3 r = glm::radians(d);
  return glm::angleAxis(r.y, Vec3(0, 1, 0)) * glm::angleAxis(r.x, Vec3(1, 0, 0)) *
         glm::angleAxis(r.z, Vec3(0, 0, 1));
}

bool ParseHexColor(std::string_view text, Color& out) {
  if (!text.empty() && text[0] == '#') text.remove_prefix(1);
  if (text.size() != 6 && text.size() != 8) return false;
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
      value = value * 16 + digit;
    }
    channels[i] = static_cast<float>(value) / 255.0f;
  }
  out = Color(channels[0], channels[1], channels[2], channels[3]);
  return true;
}

void ParseValue(const nlohmann::json& j, bool& out, const FieldContext& ctx) {
  if (!j.is_boolean()) ctx.Fail("expected true or false, got " + DescribeJson(j));
  out = j.get<bool>();
}

void ParseValue(const nlohmann::json& j, int& out, const FieldContext& ctx) {
  if (!j.is_number_integer()) ctx.Fail("expected an integer, got " + DescribeJson(j));
  out = j.get<int>();
}

void ParseValue(const nlohmann::json& j, float& out, const FieldContext& ctx) {
  if (!j.is_number()) ctx.Fail("expected a number, got " + DescribeJson(j));
  out = j.get<float>();
}

void ParseValue(const nlohmann::json& j, std::string& out, const FieldContext& ctx) {
  if (!j.is_string()) ctx.Fail("expected a string, got " + DescribeJson(j));
  out = j.get<std::string>();
}

namespace {
template <int N>
void ParseFloats(const nlohmann::json& j, float* out, const FieldContext& ctx) {
  if (!j.is_array() || j.size() != N) ctx.Fail("expected an array of " + std::to_string(N) + " numbers, got " + DescribeJson(j));
  for (int i = 0; i < N; ++i) {
    if (!j[i].is_number()) ctx.Fail("expected an array of " + std::to_string(N) + " numbers, got " + DescribeJson(j));
    out[i] = j[i].get<float>();
  }
}
}  // namespace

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
  if (j.is_null()) {
    assign(nullptr, {}, ctx.where());
    return;
  }
  if (!j.is_string()) ctx.Fail("expected an object path, got " + DescribeJson(j));
  const std::string path = j.get<std::string>();
  const std::string where = ctx.where();
  ctx.Defer([assign, path, where](const ObjectResolver& resolve) {
    SceneObject* target = resolve(path);
    if (!target) throw LoadError(where + ": no object at path '" + path + "'");
    assign(target, path, where);
  });
}

void ParseValue(const nlohmann::json& j, Ref<SceneObject>& out, const FieldContext& ctx) {
  ParseObjectPath(j, ctx, [&out](SceneObject* target, const std::string&, const std::string&) { out = target; });
}

}  // namespace engine
