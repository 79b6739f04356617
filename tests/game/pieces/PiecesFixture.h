/*
 * Builds a fresh engine for each test, with the real content templates but generated sound clips
 * and a local games service, and steps it in fixed frames. SetUp resets the static game state,
 * installs the services and assets, and then starts an empty scene, in which tests spawn pieces.
 * What the pieces do is read back from the event bus through BusWatch, from the audio manager and
 * from the achievement steps. Any engine error still logged at TearDown fails the test, so a test
 * that provokes one must clear it.
 */
#pragma once
// A level-less scene with the built-in templates, the game state reset and the bus watched.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/core/Log.h"
#include "engine/services/LocalGamesService.h"
#include "engine/platform/Engine.h"
#include "game/core/EventManager.h"
#include "game/audio/AudioManager.h"
#include "game/core/GameData.h"
#include "tests/engine/audio/AudioTestFiles.h"

namespace pieces_test {

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kClipSeconds = 0.1;  // every sound effect; the songs are as short

// Every clip the audio manager loads, short, written once for the test run and removed at its end.
inline const std::filesystem::path& AudioFolder() {
  // The static is built at the first call and, as the function is inline, shared by every test
  // file in the program. Later calls only return the path.
  static const std::unique_ptr<engine::test::ScratchDir> dir = [] {
    auto d = std::make_unique<engine::test::ScratchDir>();
    std::vector<std::string> names;
    for (const std::string& n : game::GameData::SFX_CLIP_NAMES) names.push_back("Audio/Sfx/" + n);
    for (const std::string& n : game::GameData::MUSIC_CLIP_NAMES) names.push_back("Audio/Music/" + n);
    names.push_back("Audio/Music/" + game::GameData::STARTSCREEN_CLIP_NAME);
    names.push_back("Audio/Music/" + game::GameData::ENDGAME_CLIP_NAME);
    for (const std::string& n : names) engine::test::WriteTone(d->Path() / (n + ".wav"), {.seconds = kClipSeconds});
    return d;
  }();
  return dir->Path();
}

// Keeps both a Ref and the name of each collected object. Taken pieces may be destroyed soon after
// the event, which empties the Ref, while the copied name still tells what was taken and in which
// order.
struct BusWatch {
  std::vector<engine::Ref<engine::SceneObject>> collected;
  std::vector<std::string> collectedNames;
  int exits = 0;
  BusWatch() {
    game::EventManager::Instance().OnCollectibleCollision.Add(this, &BusWatch::OnCollectibleCollision);
    game::EventManager::Instance().OnExit.Add(this, &BusWatch::OnExit);
  }
  ~BusWatch() {
    game::EventManager::Instance().OnCollectibleCollision.RemoveAll(this);
    game::EventManager::Instance().OnExit.RemoveAll(this);
  }
  void OnCollectibleCollision(engine::SceneObject& collectible) {
    collected.emplace_back(&collectible);
    collectedNames.push_back(collectible.name());
  }
  void OnExit() { ++exits; }
};

class PiecesFixture : public ::testing::Test {
 protected:
  // The order matters: assets must be set before the layers can be loaded from them, and "Player"
  // is defined afterwards for the balls. The scene starts last, with services and content in
  // place.
  void SetUp() override {
    engine::SetVerboseLog(false);
    engine::ClearLoggedErrors();
    game::GameData::ResetAllForTests();
    game::GameData::gameTimeScale = 1.0f;
    engine.Provide<engine::GamesService>(&games);
    engine::AudioSubsystem::Install(engine, {true, {AudioFolder()}});
    engine.SetAssets(std::make_unique<engine::Assets>(
        engine, std::vector<std::filesystem::path>{std::string(TILTSCAPE_BUILD_DIR) + "/content"}));
    engine.assets().LoadLayers();
    engine.layers().Define("Player");
    engine.StartEmptyScene("Pieces");
  }
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  void TearDown() override { EXPECT_TRUE(engine::LoggedErrors().empty()) << engine::LoggedErrors().front(); }

  // Adds half a frame before truncating, which rounds to the nearest frame: 0.15 s becomes 9.5 and
  // runs 9 frames. Without it a quotient of 8.9999 would run only 8.
  void Run(float seconds) {
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5f); i < n; ++i) engine.RunFrame(kFrame);
  }
  engine::SceneObject& Spawn(const std::string& templatePath, const engine::Vec3& position) {
    engine::SceneObject* o = engine.Instantiate(templatePath);
    EXPECT_NE(o, nullptr) << templatePath;
    o->transform().SetPosition(position);
    return *o;
  }
  // A bare object on the player's layer, without collider or rigid body; physics tests need more
  // than this.
  engine::SceneObject& Ball() {
    engine::SceneObject& ball = engine.CreateObject("Player");
    ball.SetLayer(*engine.layers().Find("Player"));
    return ball;
  }
  // The children of a pool's object, in creation order.
  static std::vector<engine::SceneObject*> Children(engine::Component& pool) {
    std::vector<engine::SceneObject*> out;
    for (engine::Transform* t : pool.transform().children()) out.push_back(&t->object());
    return out;
  }
  // The sound effects playing now.
  static std::vector<std::string> Sounds() {
    // Existing() is used so that asking does not depend on a manager being there: without one the
    // list is empty. Names come in the order of SFX_CLIP_NAMES, not in the order they started.
    std::vector<std::string> playing;
    if (game::AudioManager* audio = game::AudioManager::Existing())
      for (const std::string& name : game::GameData::SFX_CLIP_NAMES)
        if (audio->sfx(name) && audio->sfx(name)->isPlaying()) playing.push_back(name);
    return playing;
  }

  // Steps of the investor achievement at the games service.
  int InvestorSteps() const {
    // An achievement that was never stepped may have no entry, which counts as 0.
    auto found = games.Achievements().find(game::GameData::ACHIEVEMENT_INVESTOR);
    return found == games.Achievements().end() ? 0 : found->second.steps;
  }

  // Declared before the engine, which receives a pointer to it in SetUp. Members are destroyed in
  // reverse order, so the engine goes first and the pointer stays valid throughout its life.
  engine::LocalGamesService games{"", [] {
    engine::LocalGamesServiceConfig config;
    config.achievementTargets = {{game::GameData::ACHIEVEMENT_INVESTOR, 200}};
    config.requireSignIn = false;
    return config;
  }()};
  engine::Engine engine;
  BusWatch bus;
};

}  // namespace pieces_test
