#include "engine/platform/Engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../../support/HeadlessRun.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// Runs `call` from its Update once and keeps what it returned.
class SwitchesFromUpdate : public Component {
 public:
  std::function<bool(Engine&)> call;
  int calls = 0;
  bool returned = true;
  void Update() override {
    if (calls++ == 0) returned = call(engine());
  }
};

TEST(EngineTest, SwitchingSceneAtOnceInsideAFrameIsRefusedAndChangesNothing) {
  const std::function<bool(Engine&)> switches[] = {
      [](Engine& e) { return e.LoadSceneNow("Links"); },
      [](Engine& e) { return e.StartEmptyScene("Elsewhere"); },
  };
  for (const auto& call : switches) {
    Engine engine;
    engine.SetAssets(std::make_unique<Assets>(
        engine, std::vector<std::filesystem::path>{testing_support::FixturePath("content")}));
    engine.assets().LoadLayers();
    SetVerboseLog(false);
    ClearLoggedErrors();
    engine.StartEmptyScene("Before");
    SceneObject& caller = engine.CreateObject("Caller");
    auto& component = caller.AddComponent<SwitchesFromUpdate>();
    component.call = call;
    Ref<SceneObject> alive(&caller);

    engine.RunFrame(1.0f / 60.0f);
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_FALSE(component.returned);
    ASSERT_TRUE(alive) << "the object whose Update asked is still there";
    EXPECT_EQ(component.calls, 2) << "and keeps running";
    EXPECT_EQ(engine.activeSceneName(), "Before");
    EXPECT_EQ(engine.Find("H1"), nullptr) << "nothing of the other scene was loaded";
    ASSERT_EQ(LoggedErrors().size(), 1u);
    EXPECT_NE(LoggedErrors()[0].find("Use LoadScene "), std::string::npos) << LoggedErrors()[0];

    ClearLoggedErrors();
    EXPECT_TRUE(engine.LoadSceneNow("Links")) << "between frames it works as before";
    EXPECT_NE(engine.Find("H1"), nullptr);
  }
}

}  // namespace
