#pragma once
// Carries the player's settings into the parts of the engine that hold them, for as long as the engine runs:
// the six keys into the bindings of the InputState a driver provides, fullscreen into the window (the
// Display) and back (a switch the window makes itself, F11 or Alt+Enter, is stored), and the frame-rate
// counter (DebugUI) on and off, on every scene. The tilt rule and the volumes follow the settings where they
// live (TiltRule, AudioManager).
//
// A stored set of keys in which two actions share a key (a hand-edited file) binds the key to the action whose
// default it is, else to the first action; the other action keeps its default key, with a warning naming the
// key. A stored reserved key (Enter, Space, Tab, Shift, Alt, F11) is refused the same way.
#include <array>
#include <string>
#include <vector>

#include "engine/input/KeyBindings.h"
#include "engine/scene/Subsystem.h"
#include "game/core/PlayerSettings.h"

namespace engine {
class Display;
class Engine;
class InputState;
}  // namespace engine

namespace game {

class PlayerSettingsSystem : public engine::Subsystem {
 public:
  using Keys = std::array<engine::KeyCode, engine::KeyBindings::COUNT>;

  // Starts from the current settings (PlayerSettings::Load came first) and follows their changes.
  explicit PlayerSettingsSystem(engine::Engine& engine);
  ~PlayerSettingsSystem() override;
  PlayerSettingsSystem(const PlayerSettingsSystem&) = delete;
  PlayerSettingsSystem& operator=(const PlayerSettingsSystem&) = delete;

  // Subsystem: binds the keys of an InputState a driver has just provided, switches a Display that has just
  // come to the stored choice, and stores a switch the window made since the last frame.
  void BeginFrame(engine::Scene& scene) override;
  // Subsystem: puts the frame-rate counter up on the new scene while it is wanted.
  void SceneLoaded(engine::Scene& scene) override;

  // The keys of the six actions as the bindings get them, in Action order.
  const Keys& keys() const { return _keys; }
  // From now on the stored keys reach no input: a replay plays with the keys it was recorded with.
  void HoldKeys() { _keysHeld = true; }

 private:
  void OnSetting(PlayerSetting setting, int value);
  // The stored keys, a shared or reserved one refused (with a warning when the set is new).
  void ReadKeys();
  void ShowFullscreen();

  engine::Engine& _engine;
  Keys _keys{};
  std::vector<std::string> _refusals;      // the warnings of the last set read
  engine::InputState* _input = nullptr;    // the one whose bindings hold _keys
  engine::Display* _display = nullptr;     // the one switched to the stored choice
  bool _windowFullscreen = false;          // _display's state as last seen
  bool _keysHeld = false;                  // see HoldKeys
};

}  // namespace game
