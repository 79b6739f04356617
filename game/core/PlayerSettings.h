#pragma once
// The player's own choices: sound volumes, tilt sensitivity and inversion, fullscreen, the frame-rate
// display and the keys of the six remappable actions. Each is an integer of the stored settings under a key
// of its own ("tiltscape_music_volume"...), read once at start (Load) and written whenever it is set.
//
// A stored value outside its range (a damaged or hand-edited file) is refused: the default is used and a
// warning names the key, the value and the range. The stored value is left as it is until the player sets
// that setting, so nothing is lost by reading.
//
// Those who act on a setting (the audio manager for the volumes, the controls for the tilt, the display
// for fullscreen) listen for changes; Load tells them every value once.
#include <array>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/input/KeyBindings.h"

namespace engine {
class Settings;
}

namespace game {

enum class PlayerSetting {
  MusicVolume,      // percent, 0-100
  EffectsVolume,    // percent, 0-100
  TiltSensitivity,  // percent, 50-200: scales the force a reading gives
  InvertUpDown,     // 0 or 1
  InvertLeftRight,  // 0 or 1
  Fullscreen,       // 0 or 1 (desktop)
  ShowFrameRate,    // 0 or 1
  KeyTiltUp,        // key codes (engine::KeyCode) of the remappable actions
  KeyTiltDown,
  KeyTiltLeft,
  KeyTiltRight,
  KeyPause,
  KeyCalibrate,
  Count
};

struct PlayerSettingInfo {
  PlayerSetting id;
  const char* key;  // under this name in the stored settings
  int min, max, defaultValue;
};

class PlayerSettings {
 public:
  static constexpr std::size_t COUNT = static_cast<std::size_t>(PlayerSetting::Count);

  static PlayerSettings& Instance();
  static const PlayerSettingInfo& Info(PlayerSetting setting);
  static const std::array<PlayerSettingInfo, COUNT>& All();
  // The setting that stores an action's key, and the action whose key a setting stores (none for the others).
  static PlayerSetting KeySettingOf(engine::Action action);
  static std::optional<engine::Action> ActionOf(PlayerSetting setting);

  // Reads every value from `store` (null: every default, nothing stored later) and tells the listeners
  // each of them.
  void Load(engine::Settings* store);

  int Get(PlayerSetting setting) const { return _values[static_cast<std::size_t>(setting)]; }
  bool IsOn(PlayerSetting setting) const { return Get(setting) != 0; }
  // Stores the value and tells the listeners when it changed. A value outside the setting's range is
  // refused (false, nothing changes).
  bool Set(PlayerSetting setting, int value);

  // From now on changes stay in memory: a replay plays the settings the attempt changed without touching the
  // watcher's stored ones.
  void KeepInMemory() { _store = nullptr; }

  // `owner` is told (setting, new value) after each change; Unlisten removes all of an owner's listeners.
  using Listener = std::function<void(PlayerSetting, int)>;
  void Listen(const void* owner, Listener listener);
  void Unlisten(const void* owner);

 private:
  PlayerSettings();
  void Tell(PlayerSetting setting, int value);

  engine::Settings* _store = nullptr;
  std::array<int, COUNT> _values{};
  std::vector<std::pair<const void*, Listener>> _listeners;
};

}  // namespace game
