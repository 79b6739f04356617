#include "game/core/PlayerSettingsSystem.h"

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/InputState.h"
#include "engine/platform/Display.h"
#include "engine/platform/Engine.h"
#include "engine/storage/Settings.h"
#include "game/ui/DebugUI.h"

namespace game {

namespace {

using engine::Action;
using engine::KeyBindings;
using engine::KeyCode;


std::string KeyText(KeyCode key) { return std::to_string(key) + " (" + KeyBindings::Name(key) + ")"; }

}  // namespace

PlayerSettingsSystem::PlayerSettingsSystem(engine::Engine& engine) : _engine(engine) {
  ReadKeys();
  PlayerSettings::Instance().Listen(this, [this](PlayerSetting setting, int value) { OnSetting(setting, value); });
}

PlayerSettingsSystem::~PlayerSettingsSystem() { PlayerSettings::Instance().Unlisten(this); }

void PlayerSettingsSystem::BeginFrame(engine::Scene&) {
  engine::InputState* input = _engine.service<engine::InputState>();
  if (input != _input) {
    _input = input;
    if (_input && !_keysHeld) _input->bindings().BindAll(_keys);
  }
  engine::Display* display = _engine.service<engine::Display>();
  if (display != _display) {
    _display = display;
    ShowFullscreen();
  } else if (_display && _display->fullscreen() != _windowFullscreen) {
    // The window switched by itself: the setting follows it, so that the two agree.
    _windowFullscreen = !_windowFullscreen;
    PlayerSettings::Instance().Set(PlayerSetting::Fullscreen, _windowFullscreen ? 1 : 0);
  }
}

void PlayerSettingsSystem::SceneLoaded(engine::Scene&) {
  if (DebugUI::Wanted()) DebugUI::Instance();
}

void PlayerSettingsSystem::OnSetting(PlayerSetting setting, int) {
  if (PlayerSettings::ActionOf(setting)) {
    ReadKeys();
    // The input provided now: the one last seen may have gone since the last frame.
    _input = _engine.service<engine::InputState>();
    if (_input && !_keysHeld) _input->bindings().BindAll(_keys);
  } else if (setting == PlayerSetting::Fullscreen) {
    ShowFullscreen();
  } else if (setting == PlayerSetting::ShowFrameRate) {
    DebugUI::Refresh();
  }
}

void PlayerSettingsSystem::ShowFullscreen() {
  if (!_display) return;
  _display->SetFullscreen(PlayerSettings::Instance().IsOn(PlayerSetting::Fullscreen));
  _windowFullscreen = _display->fullscreen();
}

void PlayerSettingsSystem::ReadKeys() {
  const PlayerSettings& settings = PlayerSettings::Instance();
  Keys keys{};
  for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = settings.Get(PlayerSettings::KeySettingOf(static_cast<Action>(i)));
  std::vector<std::string> refusals;
  const auto refuse = [&](std::size_t i, const std::string& why) {
    const Action action = static_cast<Action>(i);
    refusals.push_back(std::string(PlayerSettings::Info(PlayerSettings::KeySettingOf(static_cast<Action>(i))).key) + " = " + KeyText(keys[i]) + " " +
                       why + "; " + KeyBindings::ActionName(action) + " keeps its default key " +
                       KeyBindings::Name(KeyBindings::Default(action)));
    keys[i] = KeyBindings::Default(action);
  };
  for (std::size_t i = 0; i < keys.size(); ++i)
    if (KeyBindings::IsReserved(keys[i])) refuse(i, "is kept for the menus and the window");
  // Each refusal puts one more action on its default key, and the defaults are all different: this ends.
  for (bool shared = true; shared;) {
    shared = false;
    for (std::size_t i = 0; i < keys.size() && !shared; ++i) {
      for (std::size_t j = i + 1; j < keys.size() && !shared; ++j) {
        if (keys[i] != keys[j]) continue;
        shared = true;
        // The key stays with the action whose default it is, else with the first of the two.
        const bool laterOwnsIt = keys[j] == KeyBindings::Default(static_cast<Action>(j));
        const std::size_t keeps = laterOwnsIt ? j : i, loses = laterOwnsIt ? i : j;
        refuse(loses, std::string("is the key of ") + KeyBindings::ActionName(static_cast<Action>(keeps)) + " too");
      }
    }
  }
  _keys = keys;
  // The settings are told one by one: what was reported for the set already is not reported again.
  if (refusals == _refusals) return;
  _refusals = refusals;
  const engine::Settings* store = _engine.service<engine::Settings>();
  const std::string file =
      store && !store->FilePath().empty() ? store->FilePath().string() : std::string(engine::Settings::FILE_NAME);
  for (const std::string& refusal : refusals) engine::LogWarning(file + ": " + refusal);
}

}  // namespace game
