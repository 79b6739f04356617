// The screens' templates refuse to load without the references their components cannot work without, naming
// the template and the field, rather than failing later inside the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../support/HeadlessRun.h"
#include "engine/assets/Assets.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/platform/Engine.h"

namespace {

// Puts a broken template into a temporary content directory that hides the built-in one, then
// checks that instantiating it yields null and a single logged error. One test takes the real
// screens and erases one required field at a time, with the field names read from the component
// registry; the other writes a tiny canvas whose widget lacks its partner component. Both pass
// through the same helper, which builds an engine for each broken file and hands back the error
// text to search.
const std::filesystem::path kBuiltIn = std::filesystem::path(TILTSCAPE_BUILD_DIR) / "content";

nlohmann::json ReadTemplate(const std::string& resourcePath) {
  std::ifstream in(kBuiltIn / "templates" / (resourcePath + ".json"));
  return nlohmann::json::parse(in);
}

// Instantiates the template with `dir` searched before the built-in content; returns the one error it logged.
std::string RefusalOf(const std::string& dir, const std::string& resourcePath) {
  engine::Engine engine;
  // The temporary directory holds just the broken file, so anything else that is asked for has to
  // come from the built-in layer behind it.
  engine.SetAssets(std::make_unique<engine::Assets>(engine, std::vector<std::filesystem::path>{dir, kBuiltIn}));
  engine.assets().LoadLayers();
  engine.StartEmptyScene("Empty");
  engine::SetVerboseLog(false);
  // The error list outlives each engine, so it is cleared here to leave set-up messages out of the
  // count, and again before returning so that the next case starts empty.
  engine::ClearLoggedErrors();
  EXPECT_EQ(engine.Instantiate(resourcePath), nullptr);
  EXPECT_EQ(engine::LoggedErrors().size(), 1u);
  // A failed EXPECT does not stop the function, so front() needs this guard; with no error logged
  // the caller gets an empty string and its searches fail as well.
  const std::string error = engine::LoggedErrors().empty() ? std::string() : engine::LoggedErrors().front();
  engine::ClearLoggedErrors();
  return error;
}

TEST(InterfaceTemplates, EachRequiredReferenceLeftOutIsALoadErrorNamingTemplateAndField) {
  const std::pair<const char*, const char*> screens[] = {{"UI/InGameUI", "InGameUI"},
                                                         {"UI/PauseMenu", "PauseMenu"},
                                                         {"UI/EndLevelScreen", "EndLevelScreen"},
                                                         {"UI/Tutorial", "Tutorial"}};
  for (const auto& [resourcePath, componentType] : screens) {
    const engine::ComponentType* type = engine::ComponentRegistry::Instance().Find(componentType);
    ASSERT_NE(type, nullptr) << componentType;
    // With an empty list the loop below would check nothing and the test would still pass.
    ASSERT_FALSE(type->required.empty()) << componentType;
    const nlohmann::json original = ReadTemplate(resourcePath);
    for (const std::string& field : type->required) {
      SCOPED_TRACE(std::string(resourcePath) + " without " + field);
      nlohmann::json broken = original;
      bool removed = false;
      // Erasing by key returns 1 or 0, so a field the template never set leaves removed false and
      // the test stops before it tries an unbroken file.
      for (auto& component : broken["components"])
        if (component["type"] == componentType) removed = component.erase(field) == 1;
      ASSERT_TRUE(removed) << "the template sets every required field";
      const std::string dir = testing_support::MakeTempDir();
      // The resource path carries a folder, as in templates/UI/Tutorial.json, and a file stream
      // does not create folders, hence the call that follows.
      const std::filesystem::path file = std::filesystem::path(dir) / "templates" / (std::string(resourcePath) + ".json");
      std::filesystem::create_directories(file.parent_path());
      std::ofstream(file) << broken.dump();

      const std::string error = RefusalOf(dir, resourcePath);
      EXPECT_NE(error.find(std::string(resourcePath) + ".json"), std::string::npos) << error;
      // The quotes keep a field from matching inside a longer field's name.
      EXPECT_NE(error.find("'" + field + "'"), std::string::npos) << error;
    }
  }
}

TEST(InterfaceTemplates, AWidgetWithoutItsTextOrImageIsRefused) {
  const std::pair<const char*, const char*> widgets[] = {
      {R"({"type": "CustomUILabel"})", "needs a Text"},
      {R"({"type": "CustomUIImage"})", "needs an Image"},
      {R"({"type": "CustomUIButton"})", "needs a Button"},
  };
  for (const auto& [component, fault] : widgets) {
    SCOPED_TRACE(component);
    const std::string dir = testing_support::MakeTempDir();
    std::filesystem::create_directories(dir + "/templates/UI");
    // The case's component is spliced in after the RectTransform, so Widget ends up with those two
    // components and no Text, Image or Button. The fault sits on the child, and the error has to
    // name the child rather than the root.
    std::ofstream(dir + "/templates/UI/Broken.json")
        << R"({"name": "Broken", "components": [{"type": "Canvas"}], "children": [{"name": "Widget", "components": [)"
        << R"({"type": "RectTransform"}, )" << component << "]}]}";
    const std::string error = RefusalOf(dir, "UI/Broken");
    EXPECT_NE(error.find("UI/Broken.json"), std::string::npos) << error;
    EXPECT_NE(error.find("object 'Widget'"), std::string::npos) << error;
    EXPECT_NE(error.find(fault), std::string::npos) << error;
  }
}

}  // namespace
