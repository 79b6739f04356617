#pragma once
// A scene of level pieces built from the game's templates, stepped at 60 frames a second.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "../../support/HeadlessRun.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "game/core/GameData.h"
#include "game/pieces/MovablePieceActivator.h"

namespace pieces_test {

constexpr float kFrame = 1.0f / 60.0f;

class PieceScene : public ::testing::Test {
 protected:
  PieceScene() {
    game::GameData::ResetAllForTests();
    engine::ClearLoggedErrors();
    _dir = testing_support::MakeTempDir();
    std::filesystem::create_directories(_dir + "/scenes");
    engine.SetAssets(std::make_unique<engine::Assets>(
        engine, std::vector<std::filesystem::path>{_dir, std::string(TILTSCAPE_BUILD_DIR) + "/content"}));
    engine.assets().LoadLayers();
  }
  ~PieceScene() override { std::filesystem::remove_all(_dir); }

  // Loads a scene of a TimeController (its cycle starts now, at time 0) and these objects.
  void Load(const nlohmann::json& objects, bool expectLoaded = true) {
    nlohmann::json all = nlohmann::json::array({{{"name", "Level"}, {"components", {{{"type", "TimeController"}}}}}});
    for (const auto& o : objects) all.push_back(o);
    // A new name each time: content files are read once and then kept.
    const std::string scene = "Pieces" + std::to_string(++_loads);
    std::ofstream(_dir + "/scenes/" + scene + ".json") << nlohmann::json{{"objects", all}}.dump(2);
    EXPECT_EQ(engine.LoadSceneNow(scene), expectLoaded);
  }

  engine::SceneObject& Object(const std::string& name) {
    engine::SceneObject* o = engine.Find(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  // What the renderer's visibility pass reports, told to the piece's gate.
  void SetVisible(const std::string& piece, bool visible) {
    auto* gate = Object(piece).GetComponentInChildren<game::MovablePieceActivator>();
    ASSERT_NE(gate, nullptr) << piece;
    if (visible) gate->OnBecameVisible();
    else gate->OnBecameInvisible();
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine.RunFrame(kFrame);
  }
  // Runs frames until game time reaches `seconds` (to the frame).
  void RunUntil(double seconds) {
    while (engine.time().time + 1e-6 < seconds) engine.RunFrame(kFrame);
  }
  double now() const { return engine.time().time; }

  engine::Engine engine;

 private:
  std::string _dir;
  int _loads = 0;
};

}  // namespace pieces_test
