// Values a level can write but the game cannot use (numbers beyond float, integers beyond int, pick-ups worth
// more than the score can hold, shapes of no size, positions at the edge of the world) refuse the level where
// they are read, naming the file, the object and the field, instead of wrapping, truncating or turning NaN later.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "../support/HeadlessRun.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/platform/Engine.h"

namespace {

struct Hostile {
  const char* templatePath;
  const char* key;  // "overrides" target ("Type" or "Child:Type"), or "" for the instance's own keys
  const char* field;
  const char* value;  // JSON
};

const Hostile kHostile[] = {
    {"Objects/DiamondRed", "CollectibleScore", "points", "2147483647"},
    {"Objects/DiamondRed", "CollectibleScore", "points", "-500"},
    {"Objects/TimeUp", "CollectibleTimeUp", "time", "2147483647"},
    {"Objects/TimeUp", "CollectibleTimeUp", "time", "-1000"},
    {"Objects/MovingPlatform", "Platform", "moveRange", "4294967297"},
    {"Objects/MovingPlatform", "Platform", "moveRange", "-4294967295"},
    {"Objects/MovingPlatform", "Platform", "moveDuration", "1e39"},
    {"Objects/FloorTile", "Top:BoxCollider", "size", "[4, 0, 4]"},
    {"Objects/FloorTile", "Top:BoxCollider", "friction", "-1"},
    {"Objects/FloorTile", "Top:MeshRenderer", "color", "[1, 1e39, 1, 1]"},
    {"Objects/Player", "Mesh:MeshRenderer", "detail", "30"},
    {"Objects/Wall", "Body:MeshRenderer", "detail", "2000000000"},
    {"Objects/Player", "SphereCollider", "radius", "0"},
    {"Objects/Player", "SphereCollider", "bounciness", "5"},
    {"Objects/Player", "Rigidbody", "mass", "1e39"},
    {"Objects/Player", "Rigidbody", "drag", "-3"},
    {"Objects/Player", "Rigidbody", "gravityScale", "1e30"},
    {"Objects/Particles/PickupParticlesBlue", "ParticleEmitter", "maxParticles", "2000000000"},
    {"Objects/Particles/PickupParticlesBlue", "ParticleEmitter", "startSpeed", "[2.5, 1e39]"},
    {"Objects/Particles/PickupParticlesBlue", "ParticleEmitter", "rateOverTime", "1e30"},
    {"Objects/Particles/PickupParticlesBlue", "ParticleEmitter", "bursts", "[{\"count\": 1, \"cycles\": 2000000000}]"},
    {"Objects/ZoomArea", "ZoomArea", "zoomValue", "15"},
    {"Objects/DiamondRed", "", "position", "[1e39, 0.75, 0]"},
    {"Objects/DiamondRed", "", "position", "[0, -1e6, 0]"},
    {"Objects/DiamondRed", "", "rotation", "[0, 1e39, 0]"},
    {"Objects/FloorTile", "", "scale", "[1, 0, 1]"},
    {"Objects/FloorTile", "", "scale", "[1, 1, 1e6]"},
};

TEST(HostileValues, EachIsRefusedWhereItIsReadNamingFileObjectAndField) {
  const std::string dir = testing_support::MakeTempDir();
  std::filesystem::create_directories(dir + "/scenes");
  engine::SetVerboseLog(false);
  int scene = 0;
  for (const Hostile& h : kHostile) {
    SCOPED_TRACE(std::string(h.templatePath) + " " + h.key + " " + h.field + " = " + h.value);
    nlohmann::json instance = {{"template", h.templatePath}, {"name", "Piece"}};
    const nlohmann::json value = nlohmann::json::parse(h.value);
    if (*h.key) instance["overrides"][h.key][h.field] = value;
    else instance[h.field] = value;
    // A new name each time: content files are read once and then kept.
    const std::string name = "Hostile" + std::to_string(++scene);
    std::ofstream(dir + "/scenes/" + name + ".json") << nlohmann::json{{"objects", {instance}}}.dump();

    engine::Engine engine;
    engine.SetAssets(std::make_unique<engine::Assets>(
        engine, std::vector<std::filesystem::path>{dir, std::filesystem::path(TILTSCAPE_BUILD_DIR) / "content"}));
    engine.assets().LoadLayers();
    engine::ClearLoggedErrors();
    EXPECT_FALSE(engine.LoadSceneNow(name));
    EXPECT_EQ(engine.Find("Piece"), nullptr);
    ASSERT_EQ(engine::LoggedErrors().size(), 1u);
    const std::string& error = engine::LoggedErrors()[0];
    EXPECT_NE(error.find(name + ".json"), std::string::npos) << error;
    EXPECT_NE(error.find("object 'Piece'"), std::string::npos) << error;
    EXPECT_NE(error.find(std::string("field '") + h.field + "'"), std::string::npos) << error;
  }
  engine::ClearLoggedErrors();
  std::filesystem::remove_all(dir);
}

}  // namespace
