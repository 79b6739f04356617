// A template that lacks what its components or the code cannot work without is a load error naming the
// template and the field (or the component), in release builds too: never a crash later in the level.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../support/HeadlessRun.h"
#include "engine/assets/Assets.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/platform/Engine.h"

namespace {

const std::filesystem::path kBuiltIn = std::filesystem::path(TILTSCAPE_BUILD_DIR) / "content";

nlohmann::json ReadTemplate(const std::string& resourcePath) {
  std::ifstream in(kBuiltIn / "templates" / (resourcePath + ".json"));
  return nlohmann::json::parse(in, nullptr, true, true);
}

void WriteTemplate(const std::string& dir, const std::string& resourcePath, const nlohmann::json& j) {
  const std::filesystem::path file = std::filesystem::path(dir) / "templates" / (resourcePath + ".json");
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << j.dump();
}

// The one error of loading `scene` (under `dir`, before the built-in content); "" when it loaded.
std::string RefusalOfScene(const std::string& dir, const std::string& scene) {
  engine::Engine engine;
  engine.SetAssets(std::make_unique<engine::Assets>(engine, std::vector<std::filesystem::path>{dir, kBuiltIn}));
  engine.assets().LoadLayers();
  engine::SetVerboseLog(false);
  engine::ClearLoggedErrors();
  const bool loaded = engine.LoadSceneNow(scene);
  EXPECT_EQ(engine::LoggedErrors().size(), loaded ? 0u : 1u);
  const std::string error = engine::LoggedErrors().empty() ? std::string() : engine::LoggedErrors().front();
  engine::ClearLoggedErrors();
  return error;
}

// Where a component sits in a template: the JSON pointer of its entry and the override key that addresses it.
struct Placed {
  nlohmann::json::json_pointer entry;
  std::string overrideKey;
  std::string typeName;
};

void Collect(const nlohmann::json& object, const nlohmann::json::json_pointer& at, const std::string& path,
             std::vector<Placed>& out) {
  const nlohmann::json components = object.value("components", nlohmann::json::array());
  for (std::size_t c = 0; c < components.size(); ++c) {
    const std::string typeName = components[c]["type"];
    out.push_back({at / "components" / c, path.empty() ? typeName : path + ":" + typeName, typeName});
  }
  const nlohmann::json children = object.value("children", nlohmann::json::array());
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (children[i].contains("template")) continue;  // checked as a template of its own
    const std::string name = children[i].value("name", "Object");
    Collect(children[i], at / "children" / i, path.empty() ? name : path + "/" + name, out);
  }
}

// Every component of every built-in template, with each of its required fields, left out of the template or
// cleared by an instance's override: both refuse the file that does it, naming it and the field.
TEST(TemplateReferences, EveryRequiredFieldLeftOutOrClearedByAnOverrideIsRefusedNamingFileAndField) {
  int checked = 0;
  for (const auto& file : std::filesystem::recursive_directory_iterator(kBuiltIn / "templates")) {
    if (file.path().extension() != ".json") continue;
    const std::string resourcePath =
        std::filesystem::relative(file.path(), kBuiltIn / "templates").replace_extension().generic_string();
    const nlohmann::json original = ReadTemplate(resourcePath);
    std::vector<Placed> placed;
    Collect(original, nlohmann::json::json_pointer(), "", placed);
    for (const Placed& p : placed) {
      const engine::ComponentType* type = engine::ComponentRegistry::Instance().Find(p.typeName);
      ASSERT_NE(type, nullptr) << p.typeName;
      for (const std::string& field : type->required) {
        SCOPED_TRACE(resourcePath + " " + p.overrideKey + "." + field);
        ++checked;
        const std::string dir = testing_support::MakeTempDir();
        std::filesystem::create_directories(dir + "/scenes");

        nlohmann::json broken = original;
        broken[p.entry].erase(field);
        WriteTemplate(dir, resourcePath, broken);
        std::ofstream(dir + "/scenes/LeftOut.json") << nlohmann::json{{"objects", {{{"template", resourcePath}}}}}.dump();
        std::string error = RefusalOfScene(dir, "LeftOut");
        EXPECT_NE(error.find(resourcePath + ".json"), std::string::npos) << error;
        EXPECT_NE(error.find("required field '" + field + "'"), std::string::npos) << error;
        std::filesystem::remove(std::filesystem::path(dir) / "templates" / (resourcePath + ".json"));

        nlohmann::json instance = {{"template", resourcePath}, {"name", "Instance"}};
        instance["overrides"][p.overrideKey][field] = nullptr;
        std::ofstream(dir + "/scenes/Cleared.json") << nlohmann::json{{"objects", {instance}}}.dump();
        error = RefusalOfScene(dir, "Cleared");
        EXPECT_NE(error.find("Cleared.json"), std::string::npos) << error;
        EXPECT_NE(error.find("object 'Instance'"), std::string::npos) << error;
        EXPECT_NE(error.find("required field '" + field + "'"), std::string::npos) << error;
        std::filesystem::remove_all(dir);
      }
    }
  }
  EXPECT_GT(checked, 0);
}

// The templates a level brings in by name must carry the component the level drives on their root.
TEST(TemplateReferences, ALevelTemplateWithoutItsComponentIsAnErrorNamingItNotACrash) {
  const std::pair<const char*, const char*> levelTemplates[] = {
      {"MainCamera", "MainCamera"}, {"BackgroundCamera", "BackgroundCamera"}, {"UI/InGameUI", "InGameUI"},
      {"UI/PauseMenu", "PauseMenu"}, {"UI/EndLevelScreen", "EndLevelScreen"},
  };
  for (const auto& [resourcePath, component] : levelTemplates) {
    SCOPED_TRACE(resourcePath);
    nlohmann::json broken = ReadTemplate(resourcePath);
    auto& components = broken["components"];
    const auto before = components.size();
    for (auto it = components.begin(); it != components.end();)
      it = (*it)["type"] == component ? components.erase(it) : it + 1;
    ASSERT_EQ(components.size(), before - 1) << "the template's root carries the component";
    const std::string dir = testing_support::MakeTempDir();
    WriteTemplate(dir, resourcePath, broken);

    const auto run = testing_support::RunGame(
        {"--headless", "--scene", "Workout", "--seconds", "2", "--content", dir, "--data-dir", dir + "/data"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find(std::string("template '") + resourcePath + "'"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(std::string("no ") + component + " component"), std::string::npos) << run.err;
    std::filesystem::remove_all(dir);
  }
}

}  // namespace
