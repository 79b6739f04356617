// The shared time step, the clock text and the easing curves.
#include <gtest/gtest.h>

#include "../../support/HeadlessRun.h"
#include "engine/assets/Assets.h"
#include "engine/platform/Engine.h"
#include "game/core/Easing.h"
#include "game/core/Misc.h"
#include "game/core/TimeController.h"

using namespace game;

namespace {

TEST(TimeStep, HeadlessRunAnnouncesEveryQuarterSecond) {
  // Five steps of 0.25 s fit into 1.3 s; the sixth would fall at 1.5 s.
  const auto run = testing_support::RunGame({"--headless", "--scene", "TimeStep", "--content",
                                             testing_support::FixturePath("content"), "--seconds", "1.3", "--events"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.Lines("event "),
            (std::vector<std::string>{"event 0.250 OnTimeStepUpdate", "event 0.500 OnTimeStepUpdate",
                                      "event 0.750 OnTimeStepUpdate", "event 1.000 OnTimeStepUpdate",
                                      "event 1.250 OnTimeStepUpdate"}));
}

TEST(TimeStep, CycleWrapsAfterFourAndRestartsWithTheScene) {
  engine::Engine engine;
  engine.SetAssets(std::make_unique<engine::Assets>(
      engine, std::vector<std::filesystem::path>{testing_support::FixturePath("content")}));
  ASSERT_TRUE(engine.LoadSceneNow("TimeStep"));
  std::vector<float> seen;
  float last = TimeController::Instance().timeStep();
  // The cycle starts one step below zero, so the first step brings it to 0.
  EXPECT_EQ(last, -0.25f);
  // 15 frames of 1/60 s make a step, so these 300 frames give about 20 changes, enough to read
  // index 17.
  for (int frame = 0; frame < 60 * 5; ++frame) {
    engine.RunFrame(1.0f / 60.0f);
    const float now = TimeController::Instance().timeStep();
    if (now != last) seen.push_back(now);
    last = now;
  }
  ASSERT_GE(seen.size(), 18u);
  // seen[0] is 0 and each entry adds 0.25, so index 16 holds 16 * 0.25 = 4.0, the last value
  // before the wrap.
  EXPECT_EQ(seen[16], 4.0f);
  EXPECT_EQ(seen[17], 0.0f) << "after 4.0 comes 0, not 4.25";

  // Unlike LoadSceneNow above, this load is followed by a frame before the value is read. The 15
  // frames after that make up the quarter second from -0.25 to 0.
  engine.LoadScene("TimeStep");
  engine.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(TimeController::Instance().timeStep(), -0.25f) << "a reload starts the cycle again";
  for (int frame = 0; frame < 15; ++frame) engine.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(TimeController::Instance().timeStep(), 0.0f);
}

TEST(TimeStep, InstanceCreatesAControllerWhenTheSceneHasNone) {
  engine::Engine engine;
  engine.StartEmptyScene("Empty");
  TimeController& tc = TimeController::Instance();
  EXPECT_EQ(tc.object().name(), "TimeController");
  EXPECT_FALSE(tc.object().persistent());
  // A second call has to find the controller the first one made instead of adding another.
  EXPECT_EQ(&TimeController::Instance(), &tc);
}

TEST(Misc, ToMilitaryTime) {
  // Minutes are not folded into hours: 6000 s is 100 minutes and takes three digits.
  const std::pair<int, const char*> cases[] = {{0, "00:00"}, {59, "00:59"}, {60, "01:00"}, {65, "01:05"},
                                               {600, "10:00"}, {3599, "59:59"}, {6000, "100:00"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(Misc::ToMilitaryTime(seconds), text) << seconds;
}

TEST(Misc, ResetTimeScale) {
  engine::Engine engine;
  engine.SetTimeScale(0.3f);
  engine.SetFixedDeltaTime(0.5f);
  // The call takes no engine, so it has to reach the one constructed above by itself.
  Misc::ResetTimeScale();
  EXPECT_EQ(engine.time().timeScale, 1.0f);
  EXPECT_FLOAT_EQ(engine.time().fixedDeltaTime, 0.02f);
}

TEST(Easing, Curves) {
  EXPECT_FLOAT_EQ(Easing::EaseOutExpo(0, 100, 0), 0.0f);
  // The curve stops just short of its end: 100 * (1 - 2^-10) = 99.90234. The in-out curve misses
  // both ends by half as much, 50 * 2^-10 = 0.0488.
  EXPECT_NEAR(Easing::EaseOutExpo(0, 100, 1), 99.90234f, 1e-4f);
  EXPECT_NEAR(Easing::EaseInOutExpo(0, 100, 0), 0.0488f, 1e-4f);
  EXPECT_FLOAT_EQ(Easing::EaseInOutExpo(0, 100, 0.5f), 50.0f);
  EXPECT_NEAR(Easing::EaseInOutExpo(0, 100, 1), 99.951f, 1e-3f);
  // At 0.5 the factor is 1 - 2^-5 = 0.96875, applied to each component: 10 gives 9.6875 and -20
  // gives -19.375.
  const engine::Vec3 v = Easing::VectorEaseOutExpo({0, 0, 0}, {10, -20, 0}, 0.5f);
  EXPECT_NEAR(v.x, 9.6875f, 1e-4f);
  EXPECT_NEAR(v.y, -19.375f, 1e-4f);
  EXPECT_EQ(v.z, 0.0f);
  // With equal start and end the result must be exactly that value, so these compare without a
  // tolerance.
  for (float t : {0.0f, 0.3f, 1.0f}) {
    EXPECT_EQ(Easing::EaseOutExpo(7, 7, t), 7.0f);
    EXPECT_EQ(Easing::EaseInOutExpo(7, 7, t), 7.0f);
    EXPECT_EQ(Easing::ColorEaseOutExpo({1, 0.5f, 0, 1}, {1, 0.5f, 0, 1}, t), engine::Color(1, 0.5f, 0, 1));
  }
}

}  // namespace
