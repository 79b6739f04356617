/*
 * Loads timed taps from a JSON file and plays them against the interface. LoadTaps checks each
 * entry and sorts them by time, an order TapScript relies on because it walks the list with one
 * index and stops at the first tap not yet due. Deliver finds the target by name or path, taps the
 * centre of its rectangle through the UiSystem, and compares what was hit with what was meant. A
 * tap is used up whatever its outcome; failures are logged, not retried.
 */
#include "engine/ui/TapScript.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {
namespace {

std::string Seconds(double t) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", t);
  return text;
}

// The first descendant of `parent` (depth first) with this name; inactive ones only when asked.
SceneObject* DescendantNamed(const Transform& parent, std::string_view name, bool includeInactive) {
  // An object that is skipped takes its whole subtree with it, and a child's descendants are
  // searched before its next sibling.
  for (const Transform* child : parent.children()) {
    SceneObject& o = child->object();
    if (o.destroyRequested()) continue;
    if (!includeInactive && !o.activeInHierarchy()) continue;
    if (o.name() == name) return &o;
    if (SceneObject* found = DescendantNamed(*child, name, includeInactive)) return found;
  }
  return nullptr;
}

}  // namespace

SceneObject* FindTapTarget(const Scene& engine, std::string_view path, bool includeInactive) {
  const std::size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (const auto& o : engine.objects()) {
    if (o->name() != first || o->destroyRequested()) continue;
    if (!includeInactive && !o->activeInHierarchy()) continue;
    SceneObject* current = o.get();
    // For "PauseMenu/BtnCalibrate" the first part is "PauseMenu" and the rest "BtnCalibrate";
    // without a slash the rest is empty and the object itself is the answer.
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    while (current && !rest.empty()) {
      const std::size_t next = rest.find('/');
      current = DescendantNamed(current->transform(), rest.substr(0, next), includeInactive);
      rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
    }
    // When the rest of the path is not found below this object, the loop goes on to the next one
    // with the same first name.
    if (current) return current;
  }
  return nullptr;
}

std::optional<std::vector<ScriptedTap>> LoadTaps(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read the taps file '" + path + "'";
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string problem;
  const std::optional<nlohmann::json> parsed = ParseJson(text.str(), problem);
  if (!parsed) {
    *error = "taps file '" + path + "' is " + problem;
    return std::nullopt;
  }
  const nlohmann::json& j = *parsed;
  if (!j.is_array()) {
    *error = "taps file '" + path + "' must hold a list: [{\"t\": seconds, \"button\": \"Name\"}, ...]";
    return std::nullopt;
  }
  std::vector<ScriptedTap> taps;
  for (std::size_t i = 0; i < j.size(); ++i) {
    const nlohmann::json& e = j[i];
    const std::string where = "taps file '" + path + "', entry " + std::to_string(i + 1);
    // These checks must precede the reads below: operator[] on a const JSON object requires the
    // key to exist.
    if (!e.is_object() || !e.contains("t") || !e.contains("button")) {
      *error = where + ": expected {\"t\": seconds, \"button\": \"Name\"}";
      return std::nullopt;
    }
    for (auto it = e.begin(); it != e.end(); ++it) {
      if (it.key() != "t" && it.key() != "button") {
        *error = where + ": unknown key '" + it.key() + "'";
        return std::nullopt;
      }
    }
    // The type is tested first because get<double>() throws on a value that is not a number.
    if (!e["t"].is_number() || !std::isfinite(e["t"].get<double>()) || e["t"].get<double>() < 0.0) {
      *error = where + ": \"t\" must be a number of seconds of 0 or more";
      return std::nullopt;
    }
    if (!e["button"].is_string() || e["button"].get<std::string>().empty()) {
      *error = where + ": \"button\" must be an object name or path";
      return std::nullopt;
    }
    taps.push_back(ScriptedTap{e["t"].get<double>(), e["button"].get<std::string>()});
  }
  // Stable, so taps with equal times keep the order they have in the file.
  std::stable_sort(taps.begin(), taps.end(), [](const ScriptedTap& a, const ScriptedTap& b) { return a.t < b.t; });
  return taps;
}

TapScript::TapScript(std::vector<ScriptedTap> taps) : _taps(std::move(taps)) {}

// The loop delivers several taps in one frame when they are all due, as after a long frame. With
// the tolerance, a tap at 2.0 already goes out at a game time of 1.9995.
void TapScript::BeginFrame(Scene& engine) {
  // A tap is due in the first frame whose game time reaches it (a millisecond early counts: frame times add up
  // in floating point).
  while (_next < _taps.size() && _taps[_next].t <= engine.time().time + 1e-3) Deliver(engine, _taps[_next++]);
}

void TapScript::Deliver(Scene& engine, const ScriptedTap& tap) {
  const std::string what = "tap at " + Seconds(engine.time().time) + " s on '" + tap.button + "'";
  SceneObject* object = FindTapTarget(engine, tap.button, false);
  if (!object) {
    // The second lookup, now with inactive objects, only chooses the wording of the warning.
    LogWarning(what + " did nothing: " +
               (FindTapTarget(engine, tap.button, true) ? "the object is inactive" : "there is no object of that name"));
    return;
  }
  Button* button = object->GetComponent<Button>();
  if (!button) {
    LogWarning(what + " did nothing: the object has no Button");
    return;
  }
  UiSystem* system = engine.system<UiSystem>();
  if (!system) {
    LogWarning(what + " did nothing: the run has no UI system");
    return;
  }
  UiSystem& ui = *system;
  const std::optional<PixelRect> rect = ui.RectOf(*object);
  if (!rect) {
    LogWarning(what + " did nothing: it is on no enabled canvas");
    return;
  }
  const Vec2 point = rect->center();
  const Vec2 screen = ui.screen().size;
  // The far edges are exclusive: on a screen 1920 wide, x = 1919.5 is on it and 1920 is off.
  if (point.x < 0.0f || point.y < 0.0f || point.x >= screen.x || point.y >= screen.y) {
    LogWarning(what + " did nothing: its centre is off the screen");
    return;
  }
  // The tap is real and may click a different button than the one named; everything after it only
  // reports the result.
  const Hit hit = ui.Tap(point);
  // Tells whether the hit test went past the named button without clicking it, which is reported
  // ahead of whatever the tap hit instead.
  const bool passedOver = std::find(hit.passed.begin(), hit.passed.end(), button) != hit.passed.end();
  if (hit.button == button) {
    LogInfo(what + ": clicked");
  } else if (passedOver) {
    // An interactable button that was passed over is put down to a disabled component.
    const std::string why = button->interactable() ? "its Button is disabled" : "it is not interactable";
    if (hit.button)
      LogWarning(what + " did not click it: " + why + "; the tap went through to '" + hit.button->object().name() + "'");
    else
      LogWarning(what + " did nothing: " + why);
  } else if (hit.button) {
    LogWarning(what + " clicked '" + hit.button->object().name() + "', which lies in front of it");
  } else if (hit.blocker) {
    LogWarning(what + " did nothing: '" + hit.blocker->name() + "' lies in front of it");
  } else {
    LogWarning(what + " did nothing: nothing took the tap");
  }
}

}  // namespace engine::ui
