/*
 * Keeps the player's options as integers, each with a storage key, a range and a default from one
 * table. Load fills the values from the store and then tells the listeners; Set checks the range,
 * updates memory and store, and tells the listeners when the value changed. Key bindings are
 * ordinary settings whose values are key codes, converted to and from input actions by their
 * offset from KeyTiltUp.
 */
#include "game/core/PlayerSettings.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/input/KeyBindings.h"
#include "engine/storage/Settings.h"

namespace game {

namespace {

using engine::Action;
using engine::KeyBindings;

constexpr int kKeyMin = 1, kKeyMax = engine::keys::LAST;

// Info indexes this table by the setting's numeric value, so the rows must stay in the
// enumeration's order. After the key come minimum, maximum and default.
const std::array<PlayerSettingInfo, PlayerSettings::COUNT> kInfo{{
    {PlayerSetting::MusicVolume, "tiltscape_music_volume", 0, 100, 100},
    {PlayerSetting::EffectsVolume, "tiltscape_effects_volume", 0, 100, 100},
    {PlayerSetting::TiltSensitivity, "tiltscape_tilt_sensitivity", 50, 200, 100},
    {PlayerSetting::InvertUpDown, "tiltscape_invert_up_down", 0, 1, 0},
    {PlayerSetting::InvertLeftRight, "tiltscape_invert_left_right", 0, 1, 0},
    {PlayerSetting::Fullscreen, "tiltscape_fullscreen", 0, 1, 0},
    {PlayerSetting::ShowFrameRate, "tiltscape_show_frame_rate", 0, 1, 0},
    {PlayerSetting::KeyTiltUp, "tiltscape_key_tilt_up", kKeyMin, kKeyMax, KeyBindings::Default(Action::TiltUp)},
    {PlayerSetting::KeyTiltDown, "tiltscape_key_tilt_down", kKeyMin, kKeyMax, KeyBindings::Default(Action::TiltDown)},
    {PlayerSetting::KeyTiltLeft, "tiltscape_key_tilt_left", kKeyMin, kKeyMax, KeyBindings::Default(Action::TiltLeft)},
    {PlayerSetting::KeyTiltRight, "tiltscape_key_tilt_right", kKeyMin, kKeyMax,
     KeyBindings::Default(Action::TiltRight)},
    {PlayerSetting::KeyPause, "tiltscape_key_pause", kKeyMin, kKeyMax, KeyBindings::Default(Action::Pause)},
    {PlayerSetting::KeyCalibrate, "tiltscape_key_calibrate", kKeyMin, kKeyMax,
     KeyBindings::Default(Action::Calibrate)},
}};

bool InRange(const PlayerSettingInfo& info, int value) { return value >= info.min && value <= info.max; }

}  // namespace

PlayerSettings& PlayerSettings::Instance() {
  static PlayerSettings instance;
  return instance;
}

const PlayerSettingInfo& PlayerSettings::Info(PlayerSetting setting) { return kInfo[static_cast<std::size_t>(setting)]; }

const std::array<PlayerSettingInfo, PlayerSettings::COUNT>& PlayerSettings::All() { return kInfo; }

// Relies on the key settings being declared in the same order as the actions: an action with value
// 2 maps to the setting two places after KeyTiltUp.
PlayerSetting PlayerSettings::KeySettingOf(Action action) {
  return static_cast<PlayerSetting>(static_cast<int>(PlayerSetting::KeyTiltUp) + static_cast<int>(action));
}

std::optional<Action> PlayerSettings::ActionOf(PlayerSetting setting) {
  if (setting < PlayerSetting::KeyTiltUp || setting >= PlayerSetting::Count) return std::nullopt;
  return static_cast<Action>(static_cast<int>(setting) - static_cast<int>(PlayerSetting::KeyTiltUp));
}

PlayerSettings::PlayerSettings() {
  for (const PlayerSettingInfo& info : kInfo) _values[static_cast<std::size_t>(info.id)] = info.defaultValue;
}

// The store pointer is kept for later calls to Set, so it must stay valid; with null, the defaults
// apply.
void PlayerSettings::Load(engine::Settings* store) {
  _store = store;
  for (const PlayerSettingInfo& info : kInfo) {
    int value = info.defaultValue;
    if (store && store->Has(info.key)) {
      const int stored = store->Get(info.key);
      // A stored tilt sensitivity of 30 lies outside 50..200, so 100 is used; the stored 30
      // remains until Set replaces it.
      if (InRange(info, stored)) {
        value = stored;
      } else {
        engine::LogWarning(std::string("settings: ") + info.key + " = " + std::to_string(stored) +
                           " is outside " + std::to_string(info.min) + ".." + std::to_string(info.max) +
                           "; using " + std::to_string(info.defaultValue));
      }
    }
    _values[static_cast<std::size_t>(info.id)] = value;
  }
  // A separate pass, so that a listener reading another setting already finds its loaded value.
  // Listeners hear about unchanged settings too.
  for (const PlayerSettingInfo& info : kInfo) Tell(info.id, Get(info.id));
}

bool PlayerSettings::Set(PlayerSetting setting, int value) {
  const PlayerSettingInfo& info = Info(setting);
  // A refused value leaves memory, store and listeners untouched.
  if (!InRange(info, value)) return false;
  int& current = _values[static_cast<std::size_t>(setting)];
  const bool changed = current != value;
  current = value;
  // Stored even when unchanged, so that a refused stored value is replaced once the player sets it.
  if (_store) _store->Set(info.key, value);
  if (changed) Tell(setting, value);
  return true;
}

// The owner serves purely as an identity for Unlisten, which drops all of its listeners at once.
// Registering does not report current values.
void PlayerSettings::Listen(const void* owner, Listener listener) { _listeners.emplace_back(owner, std::move(listener)); }

void PlayerSettings::Unlisten(const void* owner) {
  std::erase_if(_listeners, [owner](const auto& l) { return l.first == owner; });
}

// Because of the copy, a listener added during a round first hears the next change, and one
// removed during it is still called in this round.
void PlayerSettings::Tell(PlayerSetting setting, int value) {
  // A listener may listen or unlisten while told: walk a copy.
  const auto listeners = _listeners;
  for (const auto& [owner, listener] : listeners) listener(setting, value);
}

}  // namespace game
