/*
 * Loads JSON scenes through a real Engine and checks what a good scene builds and what a bad one
 * reports. Two components registered here give the loader numbers, an enum, a colour, lists,
 * references and a required field to read. The first test uses the fixture content folder; the
 * other two write faulty scenes into a temporary folder searched ahead of it and inspect the
 * logged error. The error log is reached through free functions, not through an Engine, so it has
 * to be cleared before each load whose errors are counted.
 */
#include "engine/assets/Assets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../../support/HeadlessRun.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/platform/Engine.h"

using namespace engine;

namespace {

enum class Weather { CLEAR, RAIN };

class TestLinks : public Component {
 public:
  // The defaults differ from what the first test expects after loading (0 against 7 and 2, CLEAR
  // against RAIN), so a field the loader skipped makes that test fail.
  int count = 0;
  Ref<SceneObject> target;
  Weather weather = Weather::CLEAR;
  Color tint{0.0f};
  std::vector<Vec3> points;
  std::vector<Ref<SceneObject>> others;
  // These strings are the keys the JSON in the cases uses and the names their expected errors
  // quote, so renaming one means changing the cases too.
  static void Describe(Fields<TestLinks>& f) {
    f.Field("count", &TestLinks::count).Field("target", &TestLinks::target).Field("weather", &TestLinks::weather);
    f.Field("tint", &TestLinks::tint).Field("points", &TestLinks::points).Field("others", &TestLinks::others);
  }
};
ENGINE_REGISTER_COMPONENT(TestLinks);

// Cannot work without its target, nor without a TestLinks beside it.
class TestNeeds : public Component {
 public:
  Ref<SceneObject> target;
  static void Describe(Fields<TestNeeds>& f) {
    // An empty string means the check passed; any other text is the fault, and the "check fails"
    // case expects it in the logged error.
    f.Required("target", &TestNeeds::target).Check([](const TestNeeds& c) -> std::string {
      return c.object().GetComponent<TestLinks>() ? "" : "needs a TestLinks on its object";
    });
  }
};
ENGINE_REGISTER_COMPONENT(TestNeeds);

}  // namespace

// This stands outside the unnamed namespace because a template of namespace engine cannot be
// specialised from inside it. The "bad enum" case expects the names listed in this order, "CLEAR,
// RAIN".
template <>
struct engine::EnumNames<Weather> {
  static constexpr std::pair<const char*, Weather> values[] = {{"CLEAR", Weather::CLEAR}, {"RAIN", Weather::RAIN}};
};

namespace {

struct AssetsFixture : ::testing::Test {
  Engine engine;
  // SetAssets has to come first, since LoadLayers is called on the Assets just installed.
  void Use(const std::vector<std::filesystem::path>& roots) {
    engine.SetAssets(std::make_unique<Assets>(engine, roots));
    engine.assets().LoadLayers();
  }
  void SetUp() override {
    SetVerboseLog(false);
    // Errors left by an earlier test would otherwise be counted in this one.
    ClearLoggedErrors();
  }
};

TEST_F(AssetsFixture, SceneWithTemplateInstancesOverridesAndReferences) {
  Use({testing_support::FixturePath("content")});
  ASSERT_TRUE(engine.LoadSceneNow("Links"));
  SceneObject* h1 = engine.Find("H1");
  ASSERT_NE(h1, nullptr);
  EXPECT_EQ(h1->layerName(), "Ramps");
  auto* rootLinks = h1->GetComponent<TestLinks>();
  EXPECT_EQ(rootLinks->count, 7) << "override on the instance root";
  EXPECT_EQ(rootLinks->target.get(), engine.Find("Hand")) << "template reference resolved inside the template";
  auto* hand = engine.Find("Hand")->GetComponent<TestLinks>();
  EXPECT_EQ(hand->count, 2);
  EXPECT_EQ(hand->target.get(), engine.Find("Anchor")) << "override reference resolved in the scene";
  EXPECT_FLOAT_EQ(engine.Find("Hand")->transform().position().x, 11.0f);
  auto* plain = engine.Find("Plain")->GetComponent<TestLinks>();
  EXPECT_EQ(plain->target.get(), engine.Find("Arm")) << "path through a template instance";
  EXPECT_EQ(plain->weather, Weather::RAIN);
  // A channel is held as a fraction of 255, so 128 becomes about 0.502; the tolerance absorbs
  // float rounding.
  EXPECT_NEAR(plain->tint.g, 128.0f / 255.0f, 1e-6f);
  // Stops the test if the list is empty, because the next line indexes it.
  ASSERT_EQ(plain->points.size(), 1u);
  EXPECT_FLOAT_EQ(plain->points[0].z, 3.0f);
}

TEST_F(AssetsFixture, BadContentIsRefusedWithFileObjectAndField) {
  struct Case {
    const char* name;
    const char* text;
    // Each of these must occur somewhere in the one logged error; their order and the text between
    // them are not checked.
    std::vector<std::string> mentions;
  };
  // Each text holds one fault, so the error can be traced to it. 4294967297 is 2^32 + 1 and would
  // turn into 1 if cut to 32 bits; -2147483649 is one below the smallest int; 1e39 exceeds the
  // largest float, about 3.4e38. The null reference is entry 1 because entries count from zero. In
  // "check fails" the target names the object itself, so the reference is good and only the
  // missing TestLinks is at fault.
  const Case cases[] = {
      {"syntax", "{\"objects\": [\n {\"name\": \"A\",, }]}", {"Bad.json", "line 2", "syntax error"}},
      {"unknown type", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
       {"Bad.json", "object 'A'", "unknown component type 'Nope'"}},
      {"unknown field", R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "TestLinks", "cuont": 1}]}]}]})",
       {"Bad.json", "object 'A/B'", "component 'TestLinks'", "unknown field 'cuont'"}},
      {"wrong type", R"({"objects": [{"name": "A", "components": [{"type": "TestLinks", "count": "three"}]}]})",
       {"object 'A'", "field 'count'", "expected an integer", "three"}},
      {"bad enum", R"({"objects": [{"name": "A", "components": [{"type": "TestLinks", "weather": "SNOW"}]}]})",
       {"field 'weather'", "CLEAR, RAIN", "SNOW"}},
      {"dangling reference", R"({"objects": [{"name": "A", "components": [{"type": "TestLinks", "target": "Ghost"}]}]})",
       {"object 'A'", "field 'target'", "Ghost"}},
      {"integer beyond int", R"({"objects": [{"name": "A", "components": [{"type": "TestLinks", "count": 4294967297}]}]})",
       {"object 'A'", "field 'count'", "4294967297", "does not fit"}},
      {"integer below int", R"({"objects": [{"name": "A", "components": [{"type": "TestLinks", "count": -2147483649}]}]})",
       {"object 'A'", "field 'count'", "does not fit"}},
      {"number beyond float", R"({"objects": [{"name": "A", "components": [{"type": "TestLinks", "points": [[0, 0, 1e39]]}]}]})",
       {"object 'A'", "field 'points'", "too large"}},
      {"null in a list of references", R"({"objects": [{"name": "A", "components": [{"type": "TestLinks", "others": ["A", null]}]}]})",
       {"object 'A'", "field 'others'", "entry 1 of the list is null"}},
      {"position beyond the world", R"({"objects": [{"name": "A", "position": [0, 200000, 0]}]})",
       {"object 'A'", "field 'position'", "out of range"}},
      {"flat scale", R"({"objects": [{"name": "A", "scale": [1, 0, 1]}]})", {"object 'A'", "field 'scale'"}},
      {"unknown layer", R"({"objects": [{"name": "A", "layer": "Lava"}]})", {"object 'A'", "unknown layer 'Lava'"}},
      {"missing template", R"({"objects": [{"name": "A", "template": "Objects/Missing"}]})",
       {"template 'Objects/Missing' not found"}},
      {"unknown key", R"({"objects": [{"name": "A", "positon": [0, 0, 0]}]})", {"object 'A'", "unknown key 'positon'"}},
      {"required field left out", R"({"objects": [{"name": "A", "components": [{"type": "TestLinks"}, {"type": "TestNeeds"}]}]})",
       {"Bad.json", "object 'A'", "component 'TestNeeds'", "required field 'target' is not set"}},
      {"required field null", R"({"objects": [{"name": "A", "components": [{"type": "TestLinks"}, {"type": "TestNeeds", "target": null}]}]})",
       {"object 'A'", "required field 'target'"}},
      {"check fails", R"({"objects": [{"name": "A", "components": [{"type": "TestNeeds", "target": "A"}]}]})",
       {"Bad.json", "object 'A'", "component 'TestNeeds'", "needs a TestLinks on its object"}},
  };
  const std::string dir = testing_support::MakeTempDir();
  std::filesystem::create_directories(dir + "/scenes");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case rewrites the same Bad.json, and an engine reads a file once, so each case needs a
    // new one.
    Engine local;
    // The temporary folder holds nothing but scenes; other content has to come from the fixture
    // folder.
    local.SetAssets(std::make_unique<Assets>(local, std::vector<std::filesystem::path>{dir, testing_support::FixturePath("content")}));
    local.assets().LoadLayers();
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // load.
    std::ofstream(dir + "/scenes/Bad.json") << c.text;
    ClearLoggedErrors();
    // Stands in for a running game: the refused load must leave both this scene and its object in
    // place.
    local.StartEmptyScene("Before");
    local.CreateObject("Survivor");
    EXPECT_FALSE(local.LoadSceneNow("Bad"));
    // One fault gives exactly one error, without follow-ups. A different count ends the whole
    // test, since the next line reads entry 0.
    ASSERT_EQ(LoggedErrors().size(), 1u);
    for (const auto& m : c.mentions) EXPECT_NE(LoggedErrors()[0].find(m), std::string::npos) << LoggedErrors()[0];
    EXPECT_EQ(local.activeSceneName(), "Before") << "the running scene is left as it was";
    EXPECT_NE(local.Find("Survivor"), nullptr);
    EXPECT_EQ(local.Find("A"), nullptr) << "nothing of the bad file is left behind";
  }
  ClearLoggedErrors();
}

// The whole message, word for word, for faults found while a field is read and for those found once the file
// is built (a reference), on an object of the file and through an instance's overrides.
TEST_F(AssetsFixture, FieldFaultsNameTheWholePlaceWordForWord) {
  struct Case {
    const char* name;
    const char* text;
    const char* message;  // after "<file>: "
  };
  // An override key is the child's path, a colon and the component type; without a path it
  // addresses the instance's root. The error repeats the key as written, while a component in the
  // file itself is placed by its object path, such as 'A/B'. The 1.5 shows that a fraction is
  // refused for an integer field, not rounded.
  const Case cases[] = {
      {"field of a component", R"({"objects": [{"name": "A", "components": [{"type": "TestLinks", "count": "three"}]}]})",
       "object 'A': component 'TestLinks': field 'count': expected an integer, got string \"three\""},
      {"reference of a child's component",
       R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "TestLinks", "target": "Ghost"}]}]}]})",
       "object 'A/B': component 'TestLinks': field 'target': no object at path 'Ghost'"},
      {"field of an override", R"({"objects": [{"name": "H", "template": "Test/Holder", "overrides": {"Arm/Hand:TestLinks": {"count": 1.5}}}]})",
       "object 'H': override 'Arm/Hand:TestLinks': field 'count': expected an integer, got number 1.5"},
      {"reference of an override", R"({"objects": [{"name": "H", "template": "Test/Holder", "overrides": {"TestLinks": {"target": "Nowhere"}}}]})",
       "object 'H': override 'TestLinks': field 'target': no object at path 'Nowhere'"},
      {"field of an object", R"({"objects": [{"name": "A", "position": [0, 200000, 0]}]})",
       "object 'A': field 'position': 200000 is out of range (-100000 to 100000)"},
  };
  const std::string dir = testing_support::MakeTempDir();
  std::filesystem::create_directories(dir + "/scenes");
  // One engine serves all the cases here, so a refused load must also leave it fit for the next
  // one.
  Use({dir, testing_support::FixturePath("content")});
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Gives Bad0 to Bad4: a reused name would not be read again by the same engine.
    const std::string scene = "Bad" + std::to_string(index++);
    const std::filesystem::path file = std::filesystem::path(dir) / "scenes" / (scene + ".json");
    std::ofstream(file) << c.text;
    ClearLoggedErrors();
    EXPECT_FALSE(engine.LoadSceneNow(scene));
    ASSERT_EQ(LoggedErrors().size(), 1u);
    // Equality, unlike the search for parts above, also catches a place named twice, a changed
    // order or extra text at either end.
    EXPECT_EQ(LoggedErrors()[0], file.string() + ": " + c.message);
  }
  ClearLoggedErrors();
}

}  // namespace
