// Rotating platforms: a half turn about the vertical axis on their time step, a stay, and the turn back.
#include <gtest/gtest.h>

#include <cmath>

#include "PieceScene.h"

using pieces_test::kFrame;
using pieces_test::PieceScene;

namespace {

// Within a few degrees: the turn back starts a frame late when a leg's progress lands just short of 1.
void ExpectNearRotation(const engine::Quat& a, const engine::Quat& b, const char* what) {
  const float degreesApart = glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
  EXPECT_LT(degreesApart, 5.0f) << what;
}

class RotatingPlatformTest : public PieceScene {
 protected:
  void LoadPlatform(const std::string& baseRotation) {
    Load(nlohmann::json::parse(R"([{"name": "Base", "rotation": )" + baseRotation +
                               R"(, "children": [{"template": "Objects/RotatingPlatform", "name": "R",
                                   "position": [4, 0, 0], "rotation": [0, 20, 0], "overrides": {"RotatingPlatform":
                                   {"targetTimeStep": 0, "moveDuration": 1, "stayDuration": 1}}}]}])"));
    SetVisible("R", true);
  }
  engine::Transform& piece() { return Object("R").transform(); }
};

TEST_F(RotatingPlatformTest, HalfTurnAboutTheVerticalAndBackTheSameWay) {
  // The turn is about the world's vertical axis, also inside a group turned about it.
  for (const char* baseRotation : {"[0, 0, 0]", "[0, 35, 0]"}) {
    SCOPED_TRACE(baseRotation);
    LoadPlatform(baseRotation);
    const engine::Quat originalLocal = piece().localRotation();
    const engine::Quat originalWorld = piece().rotation();
    auto worldAfter = [&](float degrees) {
      return glm::angleAxis(glm::radians(degrees), engine::Vec3(0, 1, 0)) * originalWorld;
    };
    const double start = now();
    RunUntil(start + 0.25 + kFrame);  // the turn has begun
    SetVisible("R", false);           // and finishes off screen
    RunUntil(start + 0.75);
    ExpectNearRotation(piece().rotation(), worldAfter(90), "half way: a quarter turn, counter-clockwise from above");
    RunUntil(start + 1.75);
    ExpectNearRotation(piece().rotation(), worldAfter(180), "turned half");
    RunUntil(start + 2.75);
    ExpectNearRotation(piece().rotation(), worldAfter(90), "the turn back retraces the turn");
    RunUntil(start + 3.5);
    EXPECT_EQ(piece().localRotation(), originalLocal) << "back at the original rotation exactly";
    EXPECT_EQ(piece().localPosition(), engine::Vec3(4, 0, 0)) << "turns in place";
  }
}

}  // namespace
