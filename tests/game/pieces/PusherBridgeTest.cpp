// Bridge flaps: a quarter turn about their own z axis on their time step, a stay, and the turn back.
#include <gtest/gtest.h>

#include <cmath>

#include "PieceScene.h"

using pieces_test::kFrame;
using pieces_test::PieceScene;

namespace {

constexpr float kEps = 1e-5f;

// The flap's angle about its own z axis, in degrees: where its local x axis points.
float FlapAngle(const engine::Quat& local) {
  const engine::Vec3 x = local * engine::Vec3(1, 0, 0);
  return glm::degrees(std::atan2(x.y, x.x));
}

class PusherBridgeTest : public PieceScene {
 protected:
  // A bridge flap "B" with these PusherBridge fields, under a root "Base" turned by `baseRotation`.
  void LoadBridge(const std::string& fields, const std::string& baseRotation = "[0, 0, 0]") {
    Load(nlohmann::json::parse(R"([{"name": "Base", "position": [1, 2, 3], "rotation": )" + baseRotation +
                               R"(, "children": [{"template": "Objects/BridgeFlap", "name": "B",
                                   "overrides": {"PusherBridge": )" + fields + "}}]}]"));
    SetVisible("B", true);
  }
  engine::Quat rotation() { return Object("B").transform().localRotation(); }
};

TEST_F(PusherBridgeTest, QuarterTurnAboutZAndBack) {
  struct Case {
    const char* type;
    float sense;
    const char* baseRotation;
  };
  // The turn is about the flap's own z axis, whichever way its parent is turned.
  const Case cases[] = {{"UP", 1, "[0, 0, 0]"}, {"DOWN", -1, "[0, 0, 0]"}, {"UP", 1, "[30, 90, 0]"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " under " + c.baseRotation);
    LoadBridge(R"({"bridgeType": ")" + std::string(c.type) +
                   R"(", "targetTimeStep": 0, "moveDuration": 1, "stayDuration": 1})",
               c.baseRotation);
    const double start = now();
    float furthest = 0.0f;
    auto runTo = [&](double t) {
      while (now() + 1e-6 < start + t) {
        engine.RunFrame(kFrame);
        furthest = std::max(furthest, c.sense * FlapAngle(rotation()));
        const engine::Vec3 axis = rotation() * engine::Vec3(0, 0, 1);
        ASSERT_NEAR(axis.z, 1.0f, kEps) << "turns about its own z axis only";
      }
    };
    runTo(0.75);  // half way through the turn of 0.25..1.25
    EXPECT_NEAR(FlapAngle(rotation()), c.sense * 45.0f, 1e-3f);
    runTo(1.75);
    EXPECT_NEAR(FlapAngle(rotation()), c.sense * 90.0f, 1e-3f);
    runTo(3.5);
    EXPECT_EQ(rotation(), engine::Quat(1, 0, 0, 0)) << "back at the original rotation exactly";
    EXPECT_LE(furthest, 90.0f + 1e-3f) << "a quarter turn, never the long way round";
    EXPECT_GE(furthest, 90.0f - 1e-3f);
  }
}

TEST_F(PusherBridgeTest, TurnStartingDuringTheTurnBackStaysAQuarterTurn) {
  // Turn 2 s, stay 1.5 s, back 2 s: the tick of 4.5 s comes during the turn back.
  LoadBridge(R"({"bridgeType": "DOWN", "targetTimeStep": 0, "moveDuration": 2, "stayDuration": 1.5})");
  float furthest = 0.0f;
  while (now() < 12.0) {
    if (std::abs(now() - 5.0) < kFrame / 2) SetVisible("B", false);  // no third turn at 8.75
    engine.RunFrame(kFrame);
    furthest = std::max(furthest, -FlapAngle(rotation()));
  }
  EXPECT_LE(furthest, 90.0f + 1e-3f);
  EXPECT_EQ(rotation(), engine::Quat(1, 0, 0, 0));
}

}  // namespace
