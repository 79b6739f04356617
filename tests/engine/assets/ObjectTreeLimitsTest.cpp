// Hostile object trees: templates that multiply each other, and children nested deeper than any content.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../../support/HeadlessRun.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/platform/Engine.h"

using namespace engine;

namespace {

// A content folder of its own, removed with the fixture.
struct TreeLimitsFixture : ::testing::Test {
  std::filesystem::path dir = testing_support::MakeTempDir();
  Engine engine;

  void SetUp() override {
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::create_directories(dir / "templates");
    engine.SetAssets(std::make_unique<Assets>(engine, std::vector<std::filesystem::path>{dir}));
    SetVerboseLog(false);
    ClearLoggedErrors();
    engine.StartEmptyScene("Before");
    engine.CreateObject("Survivor");
  }
  void TearDown() override {
    ClearLoggedErrors();
    std::filesystem::remove_all(dir);
  }
  void Write(const std::string& relative, const std::string& text) { std::ofstream(dir / relative) << text; }

  // The load is refused, names the file and says what is wrong, and the running scene is untouched.
  void ExpectRefused(const std::string& scene, const std::vector<std::string>& mentions) {
    EXPECT_FALSE(engine.LoadSceneNow(scene));
    ASSERT_EQ(LoggedErrors().size(), 1u);
    for (const auto& m : mentions) EXPECT_NE(LoggedErrors()[0].find(m), std::string::npos) << LoggedErrors()[0];
    EXPECT_EQ(engine.activeSceneName(), "Before");
    EXPECT_NE(engine.Find("Survivor"), nullptr);
    EXPECT_EQ(engine.objects().size(), 1u) << "nothing of the refused file is left behind";
  }
};

// Children nested `levels` deep below one object; `innermost` goes into the deepest entry.
std::string NestedChildren(int levels, const std::string& innermost = "") {
  std::string text;
  for (int i = 0; i < levels; ++i) text += R"({"name": "N", "children": [)";
  text += innermost;
  for (int i = 0; i < levels; ++i) text += "]}";
  return text;
}

TEST_F(TreeLimitsFixture, TemplatesThatMultiplyEachOtherAreRefusedAtTheObjectLimit) {
  // Seven levels of templates, each instancing the next ten times: a million objects if built.
  for (int level = 0; level < 7; ++level) {
    std::string children;
    for (int i = 0; level < 6 && i < 10; ++i)
      children += std::string(i ? ", " : "") + R"({"template": "Bomb)" + std::to_string(level + 1) + "\"}";
    Write("templates/Bomb" + std::to_string(level) + ".json", R"({"name": "B", "children": [)" + children + "]}");
  }
  Write("scenes/Bomb.json", R"({"objects": [{"template": "Bomb0"}]})");
  ExpectRefused("Bomb", {"Bomb.json", std::to_string(Assets::kMaxObjectsPerBuild) + " objects"});

  ClearLoggedErrors();
  EXPECT_EQ(engine.Instantiate("Bomb0"), nullptr) << "one instantiation has the same limit";
  ASSERT_EQ(LoggedErrors().size(), 1u);
  EXPECT_NE(LoggedErrors()[0].find(std::to_string(Assets::kMaxObjectsPerBuild)), std::string::npos) << LoggedErrors()[0];
  EXPECT_EQ(engine.objects().size(), 1u);
}

TEST_F(TreeLimitsFixture, ChildrenNestedTooDeepAreRefusedWithTheFileNamed) {
  const std::string limit = "deeper than " + std::to_string(Assets::kMaxObjectDepth);
  // At the limit a file loads.
  Write("scenes/AtLimit.json", R"({"objects": [)" + NestedChildren(Assets::kMaxObjectDepth) + "]}");
  ASSERT_TRUE(engine.LoadSceneNow("AtLimit")) << (LoggedErrors().empty() ? "" : LoggedErrors()[0]);
  EXPECT_EQ(engine.objects().size(), static_cast<std::size_t>(Assets::kMaxObjectDepth));
  engine.StartEmptyScene("Before");
  engine.CreateObject("Survivor");

  // Templates of twenty levels each, every one instanced in the deepest child of the one before: each
  // file is shallow, the tree is not.
  const int templates = Assets::kMaxObjectDepth / 20 + 1;
  for (int i = 0; i < templates; ++i) {
    const std::string next = i + 1 < templates ? R"({"template": "Deep)" + std::to_string(i + 1) + "\"}" : "";
    Write("templates/Deep" + std::to_string(i) + ".json", NestedChildren(20, next));
  }
  Write("scenes/ThroughTemplates.json", R"({"objects": [{"template": "Deep0"}]})");
  ExpectRefused("ThroughTemplates", {"Deep", ".json", limit});

  // Twenty thousand levels in one file (a reader of the whole document may refuse it first).
  ClearLoggedErrors();
  Write("scenes/Abyss.json", R"({"objects": [)" + NestedChildren(20000) + "]}");
  ExpectRefused("Abyss", {"Abyss.json"});
}

}  // namespace
