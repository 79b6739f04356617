#pragma once
// Scripted taps for headless runs: at given game times, a tap at the centre of the button object of a given
// name or path ("PauseMenu/BtnCalibrate": a BtnCalibrate somewhere below a PauseMenu), delivered through the UI system's hit test like a real click. Each tap says in the log what it did,
// and why when nothing reacted (no such object, inactive, not interactable, something in front of it).
//
// File format (JSON): [{"t": seconds, "button": "ObjectName" or "Parent/ObjectName"}, ...], in any order.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Subsystem.h"

namespace engine {
class SceneObject;
}

namespace engine::ui {

struct ScriptedTap {
  double t = 0.0;
  std::string button;
};

// The object a tap names: "Name" is the first object of that name; "A/B/C" an object named C somewhere below
// one named B somewhere below one named A, so that two screens' buttons of one name can be told apart. Active
// objects only, unless asked; null when there is none.
SceneObject* FindTapTarget(const Scene& engine, std::string_view path, bool includeInactive);

// The taps of a file, sorted by time; nullopt with *error naming the file and what is wrong.
std::optional<std::vector<ScriptedTap>> LoadTaps(const std::string& path, std::string* error);

class TapScript : public Subsystem {
 public:
  explicit TapScript(std::vector<ScriptedTap> taps);
  // Delivers every tap whose time has come, at the start of the frame.
  void BeginFrame(Scene& engine) override;
  std::size_t pending() const { return _taps.size() - _next; }

 private:
  void Deliver(Scene& engine, const ScriptedTap& tap);
  std::vector<ScriptedTap> _taps;
  std::size_t _next = 0;
};

}  // namespace engine::ui
