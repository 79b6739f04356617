/*
 * Gathers the state of a finished run into one JSON object and writes it out. BuildReport calls a
 * helper for each section, and the helpers look up live objects and services in the engine, so it
 * has to run while the scene and engine still exist. A missing object gives a null section or
 * default values, so a report can be built from any scene. WriteReport is separate and works on
 * the finished JSON alone.
 */
#include "app/Report.h"

#include <cstdio>
#include <fstream>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Engine.h"
#include "engine/services/AdService.h"
#include "engine/services/GamesService.h"
#include "engine/services/LocalAdService.h"
#include "engine/services/UrlOpener.h"
#include "engine/storage/Settings.h"
#include "engine/ui/LocalGamesView.h"
#include "game/audio/AudioManager.h"
#include "game/core/GameData.h"
#include "game/player/Player.h"
#include "game/screens/EndLevelScreen.h"
#include "game/screens/StartScreen.h"
#include "game/ui/CustomUIButton.h"
#include "game/ui/CustomUIButtonIcon.h"
#include "game/ui/CustomUILabel.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/SettingsMenu.h"

namespace app {

namespace {
// Reads the static fields of GameData, so it needs no scene object. The level index is cast to int
// to be written as a plain number.
nlohmann::json GameState() {
  using game::GameData;
  return {
      {"lives", GameData::lives},
      {"score", GameData::score},
      {"time", GameData::time},
      {"timeElapsed", GameData::timeElapsed},
      {"lastLevelInd", static_cast<int>(GameData::lastLevelInd)},
      {"noDeath", GameData::noDeath},
      {"gameOver", GameData::gameOver},
      {"km", GameData::km},
      {"videoReward", GameData::videoReward == GameData::VIDEO_REWARD::POINTS ? "POINTS" : "LIVES"},
      {"rewardedVideoLevelCounter", GameData::rewardedVideoLevelCounter},
  };
}

// The music as the audio manager left it; silence at pitch 1 when the run never made one.
nlohmann::json AudioState(engine::Engine& engine) {
  // The defaults are filled in first so that these keys exist on the early return too. "backend"
  // is added only when an audio subsystem is installed.
  nlohmann::json audio = {{"song", nullptr}, {"musicVolume", 0.0f}, {"pitch", 1.0f}, {"paused", false},
                          {"playing", false}};
  if (auto* system = engine.system<engine::AudioSubsystem>()) audio["backend"] = system->audio().BackendName();
  const game::AudioManager* manager = game::AudioManager::Existing();
  if (!manager) return audio;
  const engine::AudioPlayer& music = manager->music();
  if (music.clip()) {
    const std::string& path = music.clip()->ResourcePath();
    // Keeps the file name alone: "a/b/song.ogg" gives "song.ogg". Without a slash, find_last_of
    // gives npos, and adding 1 wraps to 0, so the whole path is kept.
    audio["song"] = path.substr(path.find_last_of('/') + 1);
  }
  audio["musicVolume"] = music.volume();
  audio["pitch"] = manager->pitchLevel();
  audio["paused"] = manager->musicPaused();
  audio["playing"] = music.isPlaying();
  return audio;
}

nlohmann::json Vector(const engine::Vec3& v) { return {v.x, v.y, v.z}; }

// Looks the object up by name, then asks it for the component; null when either is absent. Callers
// have to test the result.
const game::EndLevelScreen* FindEndLevelScreen(engine::Engine& engine) {
  const engine::SceneObject* object = engine.Find(game::EndLevelScreen::NAME);
  return object ? object->GetComponent<game::EndLevelScreen>() : nullptr;
}

const game::SettingsMenu* FindSettingsMenu(engine::Engine& engine) {
  const engine::SceneObject* object = engine.Find(game::SettingsMenu::NAME);
  return object ? object->GetComponent<game::SettingsMenu>() : nullptr;
}

// Which overlay is up: "none", "settings" (above any other), "pause", "results", "gameOver" or "video".
std::string ScreenState(engine::Engine& engine) {
  if (const game::SettingsMenu* settings = FindSettingsMenu(engine); settings && settings->visible())
    return "settings";
  const engine::SceneObject* pauseObject = engine.Find(game::PauseMenu::NAME);
  const game::PauseMenu* pause = pauseObject ? pauseObject->GetComponent<game::PauseMenu>() : nullptr;
  if (pause && pause->visible()) return "pause";
  // A video shown by the local ad service is reported before the end screen is looked at, so it
  // hides a "results" or "gameOver" beneath it.
  if (const auto* ads = engine.service<engine::LocalAdService>(); ads && ads->Video().showing) return "video";
  const game::EndLevelScreen* end = FindEndLevelScreen(engine);
  if (!end) return "none";
  // Leaving still counts as "results". The return after the switch covers a value outside the
  // listed states.
  switch (end->state()) {
    case game::EndLevelScreen::State::Hidden: return "none";
    case game::EndLevelScreen::State::GameOver: return "gameOver";
    case game::EndLevelScreen::State::WaitingForVideo: return "video";
    case game::EndLevelScreen::State::Results:
    case game::EndLevelScreen::State::Leaving: return "results";
  }
  return "none";
}

// What the results screen shows; null when there is none.
nlohmann::json ResultsState(engine::Engine& engine) {
  const game::EndLevelScreen* end = FindEndLevelScreen(engine);
  // A null pointer converts to JSON null, which readers can tell from an object with empty texts.
  if (!end) return nullptr;
  return {
      {"rows", end->RowTexts()},
      {"total", end->finalScore().text()},
      {"rank", end->userRank().text()},
      {"continue", end->btnContinue().text()},
      {"continueFontSize", end->btnContinue().fontSize()},
      {"gameOverMessage", end->gameOverMessage().text()},
  };
}

// What the settings screen shows while it is up: each row's value by row name, the action a key prompt asks
// for (or null) and the line under the rows. Null while it is not up.
nlohmann::json SettingsScreenState(engine::Engine& engine) {
  const game::SettingsMenu* settings = FindSettingsMenu(engine);
  // The menu object can exist while hidden, so visibility is tested as well as presence.
  if (!settings || !settings->visible()) return nullptr;
  // Starting from an explicit object makes a menu without rows print as {} and not null.
  nlohmann::json rows = nlohmann::json::object();
  for (const auto& [name, value] : settings->RowValues()) rows[name] = value;
  const auto prompt = settings->prompt();
  // A list of key and value pairs in braces becomes a JSON object. Both branches of the prompt are
  // wrapped as JSON because the conditional needs one common type.
  return {
      {"rows", rows},
      {"prompt", prompt ? nlohmann::json(engine::KeyBindings::ActionName(*prompt)) : nlohmann::json(nullptr)},
      {"message", settings->message()},
  };
}

// The ball: where it is, how it moves, what carries it. Null when there is none.
nlohmann::json BallState(engine::Engine& engine) {
  const engine::SceneObject* object = engine.Find(game::Player::NAME);
  const game::Player* player = object ? object->GetComponent<game::Player>() : nullptr;
  // Each lookup passes null on, so the single test below covers a missing object, player or body.
  // Past it, `object` and `player` are known to be set.
  const engine::Rigidbody* rb = player ? player->rb() : nullptr;
  if (!rb) return nullptr;
  const engine::Transform* parent = object->transform().parent();
  // A player may have no controls; it is then reported as locked and not on a ramp.
  const game::Controls* controls = player->controls();
  return {
      {"position", Vector(object->transform().position())},
      {"velocity", Vector(rb->velocity())},
      {"kinematic", rb->isKinematic()},
      {"mass", rb->mass()},
      {"drag", rb->drag()},
      {"onRamp", controls && controls->onRamp()},
      {"locked", !controls || controls->locked()},
      {"parent", parent ? nlohmann::json(parent->object().name()) : nlohmann::json(nullptr)},
      {"persistent", object->persistent()},
  };
}

// The title screen's state and which of its buttons take taps; null outside it.
nlohmann::json StartScreenState(engine::Engine& engine) {
  // The search goes by component and not by object name. The assignment inside the condition
  // leaves `start` at the first match, or null after the last object.
  const game::StartScreen* start = nullptr;
  for (const auto& o : engine.objects())
    if ((start = o->GetComponent<game::StartScreen>())) break;
  if (!start) return nullptr;
  // Indexed by the numeric value of the screen's state, so the names must follow the order of that
  // enumeration, and a new state needs a name here.
  static constexpr const char* kStates[] = {"intro", "menu", "confirmation", "leaving"};
  nlohmann::json buttons = nlohmann::json::object();
  for (const game::CustomUIButton* button :
       {&start->btnContinue(), &start->btnNewGame(), &start->btnRate(), &start->btnLeaderboard(),
        &start->btnAchievements(), &start->btnConfirmNewGame(), &start->btnBack()})
    buttons[button->object().name()] = button->interactable();
  // Added under its object name like the buttons above, so the names must differ or one entry
  // would replace another.
  buttons[start->btnSettings().object().name()] = start->btnSettings().interactable();
  return {
      {"state", kStates[static_cast<int>(start->state())]},
      {"progressLoaded", start->progressLoaded()},
      {"interactable", buttons},
  };
}

}  // namespace

// The caller supplies the event counts, and the rest is read from the engine and the game's
// statics. The JSON type sorts its keys, so the order of these assignments does not show in the
// output.
nlohmann::json BuildReport(engine::Engine& engine, const std::map<std::string, int>& eventCounts) {
  nlohmann::json report;
  report["scene"] = engine.activeSceneName();
  report["time"] = engine.time().time;
  report["game"] = GameState();
  // An explicit object, so that having no settings service or no stored values gives {} and not
  // null.
  nlohmann::json settings = nlohmann::json::object();
  if (auto* s = engine.service<engine::Settings>())
    for (const auto& [key, value] : s->All()) settings[key] = value;
  report["settings"] = settings;
  report["events"] = nlohmann::json(eventCounts);
  report["audio"] = AudioState(engine);
  report["ball"] = BallState(engine);
  report["screen"] = ScreenState(engine);
  report["results"] = ResultsState(engine);
  report["settingsScreen"] = SettingsScreenState(engine);
  report["startScreen"] = StartScreenState(engine);
  // An event that did not occur has no entry in the map, so a failed lookup means 0. The map is
  // const, which rules out operator[].
  const auto count = [&eventCounts](const char* event) {
    const auto found = eventCounts.find(event);
    return found == eventCounts.end() ? 0 : found->second;
  };
  report["exitReached"] = count("OnExit") > 0;
  report["run"] = {{"levelsCompleted", count("OnExit")},
                   {"livesLost", count("OnPlayerLifeLost")},
                   {"finalScore", game::GameData::score}};
  // "services", "urlsOpened" and "ads" are left out entirely when their service is not installed,
  // whereas "servicesView" is present and null when no view is open.
  if (const auto* games = engine.service<engine::GamesService>()) report["services"] = games->ReportState();
  const auto* gamesView = engine.system<engine::ui::LocalGamesView>();
  const char* servicesView = gamesView ? gamesView->openName() : nullptr;
  report["servicesView"] = servicesView ? nlohmann::json(servicesView) : nlohmann::json(nullptr);
  if (const auto* urls = engine.service<engine::UrlOpener>()) report["urlsOpened"] = urls->Opened();
  if (const auto* ads = engine.service<engine::AdService>()) report["ads"] = ads->ReportState();
  // Taken while the report is built, so an error that WriteReport logs later is not in it.
  report["errors"] = engine::LoggedErrors();
  return report;
}

// The trailing newline ends the text as a complete line, on standard output as in a file.
bool WriteReport(const nlohmann::json& report, const std::string& path) {
  const std::string text = report.dump(2) + "\n";
  if (path == "-") {
    std::fwrite(text.data(), 1, text.size(), stdout);
    // Flushed at once so the report does not wait in the buffer behind later output.
    std::fflush(stdout);
    return true;
  }
  // Binary mode keeps line ends as they are on each platform, and an earlier report at that path
  // is replaced.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // A file that would not open leaves the stream failed and the write above does nothing, so this
  // one test catches that case too.
  if (!out) {
    engine::LogError("cannot write the report to " + path);
    return false;
  }
  return true;
}

}  // namespace app
