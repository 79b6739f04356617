// Moving platforms and pushers: start on their time step while visible, slide out, stay, slide back.
#include <gtest/gtest.h>

#include <cmath>

#include "PieceScene.h"
#include "game/core/EventManager.h"
#include "game/pieces/Platform.h"
#include "game/pieces/Pusher.h"

using pieces_test::kFrame;
using pieces_test::PieceScene;

namespace {

// Timing used throughout: a piece with time step s starts at s + 0.25 and again every 4.25 s. Step
// 0 gives 0.25, 4.5 and 8.75; step 1.5 gives 1.75, 6.0, 10.25 and 14.5.
class PlatformTest : public PieceScene {
 protected:
  // A moving platform "P" at (2, 0, 5) with these Platform fields.
  void LoadPlatform(const std::string& fields) {
    // The fields are pasted into the JSON text as they are, so they must form a complete JSON
    // object. Fields left out keep the template's values.
    Load(nlohmann::json::parse(R"([{"template": "Objects/MovingPlatform", "name": "P",
                                    "position": [2, 0, 5], "overrides": {"Platform": )" + fields + "}}]"));
  }
  engine::Vec3 position() { return Object("P").transform().localPosition(); }

  // Game times at which the piece left its original position, each less one frame: the tick that started it.
  std::vector<double> MoveStartsUntil(double seconds) {
    // The position at the time of the call counts as the original one, so the piece must be at
    // rest when this is called.
    const engine::Vec3 original = position();
    std::vector<double> starts;
    bool atRest = true;
    while (now() + 1e-6 < seconds) {
      engine.RunFrame(kFrame);
      // An exact comparison is enough because a finished move puts the piece back at precisely its
      // original position. Only the change from rest to moved is recorded, so one whole trip out
      // and back gives one entry.
      const bool moved = position() != original;
      if (atRest && moved) starts.push_back(now() - kFrame);
      atRest = !moved;
    }
    return starts;
  }
};

TEST_F(PlatformTest, VisiblePieceStartsOnItsStepEveryCycle) {
  LoadPlatform(R"({"targetTimeStep": 1.5, "moveDuration": 1, "stayDuration": 1})");
  SetVisible("P", true);
  const auto starts = MoveStartsUntil(16.0);
  // Must stop the test on a mismatch: the loop below indexes four expected values by the number of
  // starts. The next start would be at 18.75, after the 16 s watched.
  ASSERT_EQ(starts.size(), 4u);
  const double expected[] = {1.75, 6.0, 10.25, 14.5};
  for (std::size_t i = 0; i < starts.size(); ++i) EXPECT_NEAR(starts[i], expected[i], 1e-4) << i;
}

TEST_F(PlatformTest, VisibilityGatesTheStartButNeverStopsAMove) {
  LoadPlatform(R"({"targetTimeStep": 1.5, "moveRange": 3, "moveDuration": 1, "stayDuration": 1})");
  const engine::Vec3 original = position();

  // Becoming visible at 2.0 does not make up for the missed tick; the piece waits a whole cycle,
  // until 6.0.
  RunUntil(2.0);  // the tick of 1.75 came while off screen
  EXPECT_EQ(position(), original);
  SetVisible("P", true);
  auto starts = MoveStartsUntil(6.5);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_NEAR(starts[0], 6.0, 1e-4) << "moves at the first matching tick after it became visible";

  // The move runs from 6.0 to 7.0, so 6.5 is half way. It then stays until 8.0 and is back at 9.0;
  // the checks at 7.5 and 9.1 fall in the stay and just after the return.
  SetVisible("P", false);  // half way out
  RunUntil(7.5);
  EXPECT_EQ(position(), original + engine::Vec3(3, 0, 0)) << "the move ends at the far end";
  RunUntil(9.1);
  EXPECT_EQ(position(), original) << "stay and return run to the end";
  EXPECT_TRUE(MoveStartsUntil(15.0).empty()) << "off screen: no move at 10.25 or 14.5";
}

TEST_F(PlatformTest, LegsFollowTheEngineTimeScale) {
  LoadPlatform(R"({"targetTimeStep": 0, "moveRange": 4, "moveDuration": 1, "stayDuration": 1})");
  SetVisible("P", true);
  engine.SetTimeScale(0.5f);
  const engine::Vec3 original = position();
  // At half speed 90 frames are 0.75 s of game time. The tick came at 0.25, so half of the
  // one-second move is done: 2 of 4 units. The tolerance of 0.1 is about three frames of travel.
  Frames(30 + 60);  // real 1.5 s: the tick came at real 0.5 s, one real second of the two-second move is done
  EXPECT_NEAR(position().x - original.x, 2.0f, 0.1f);
  // 60 frames finish the second half of the move, and three more allow for a late start or end.
  // The piece is then in its stay, so the position is exact.
  Frames(63);
  EXPECT_EQ(position(), original + engine::Vec3(4, 0, 0));
}

TEST_F(PlatformTest, EndPositionOfEveryDirection) {
  struct Case {
    const char* component;
    const char* type;
    engine::Vec3 end;
  };
  // Every piece starts at (2, 0, 5) and moves 3 units. Left and right run along x, top and bottom
  // along z, up and down along y: TOP_TO_BOTTOM ends at z 5 - 3 = 2, while UP_TO_DOWN ends at y
  // -3.
  const Case cases[] = {
      {"Platform", "LEFT_TO_RIGHT", {5, 0, 5}}, {"Platform", "RIGHT_TO_LEFT", {-1, 0, 5}},
      {"Platform", "TOP_TO_BOTTOM", {2, 0, 2}}, {"Platform", "BOTTOM_TO_TOP", {2, 0, 8}},
      {"Platform", "UP_TO_DOWN", {2, -3, 5}},   {"Platform", "DOWN_TO_UP", {2, 3, 5}},
      {"Pusher", "LEFT_TO_RIGHT", {5, 0, 5}},   {"Pusher", "RIGHT_TO_LEFT", {-1, 0, 5}},
      {"Pusher", "TOP_TO_BOTTOM", {2, 0, 2}},   {"Pusher", "BOTTOM_TO_TOP", {2, 0, 8}},
  };
  // All cases go into one scene and share the same ticks, so a single run checks them together.
  // The index in the name ties each piece to its case.
  nlohmann::json objects = nlohmann::json::array();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const bool platform = std::string(cases[i].component) == "Platform";
    objects.push_back({{"template", platform ? "Objects/MovingPlatform" : "Objects/Pusher"},
                       {"name", "Piece" + std::to_string(i)},
                       {"position", {2, 0, 5}},
                       {"overrides",
                        {{cases[i].component,
                          {{platform ? "platformType" : "pusherType", cases[i].type},
                           {"targetTimeStep", 0},
                           {"moveRange", 3},
                           {"moveDuration", 0.5},
                           {"stayDuration", 1}}}}}});
  }
  Load(objects);
  for (std::size_t i = 0; i < std::size(cases); ++i) SetVisible("Piece" + std::to_string(i), true);

  RunUntil(1.25);  // moved out at 0.25..0.75, staying until 1.75
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(Object("Piece" + std::to_string(i)).transform().localPosition(), cases[i].end)
        << cases[i].component << " " << cases[i].type;
  // The return takes 0.5 s from 1.75, so every piece is back by 2.25.
  RunUntil(2.5);
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(Object("Piece" + std::to_string(i)).transform().localPosition(), engine::Vec3(2, 0, 5))
        << cases[i].component << " " << cases[i].type << " returns";
}

TEST_F(PlatformTest, MoveStartingDuringTheReturnStaysInRangeAndEndsAtTheOriginalPosition) {
  // Out 2 s, stay 1.5 s, back 2 s: longer than the 4.25 s cycle, so the tick of 4.5 s comes mid-return.
  LoadPlatform(R"({"platformType": "DOWN_TO_UP", "targetTimeStep": 0, "moveRange": 3,
                   "moveDuration": 2, "stayDuration": 1.5})");
  // The first move is out at 2.25, stays until 3.75 and would be back at 5.75. The tick at 4.5
  // finds it 0.75 s into the return, at height 3 - 1.5 * 0.75 = 1.875. Adding the full range to
  // that height would carry it to 4.875, which the check on the highest point rules out.
  SetVisible("P", true);
  const engine::Vec3 original = position();
  float highest = 0.0f, biggestStep = 0.0f;
  engine::Vec3 last = original;
  // A whole trip takes 5.5 s, so even one begun as late as 5.75 would end at 11.25, before the
  // loop does.
  while (now() < 12.0) {
    // Half a frame either side of 5.0 picks out the one frame nearest to it. By then the second
    // tick has passed, and hiding the piece keeps the tick at 8.75 from starting another trip.
    if (std::abs(now() - 5.0) < kFrame / 2) SetVisible("P", false);  // no third move at 8.75
    engine.RunFrame(kFrame);
    highest = std::max(highest, position().y - original.y);
    biggestStep = std::max(biggestStep, glm::length(position() - last));
    last = position();
  }
  EXPECT_LE(highest, 3.0f + 1e-5f) << "never beyond the designed range";
  // 3 units in 2 s is 1.5 units a second, or 0.025 a frame. Two routines writing the position in
  // turn would show as larger steps.
  EXPECT_LE(biggestStep, 3.0f / 2.0f * kFrame + 1e-5f) << "no jumps: one routine drives the position";
  EXPECT_EQ(position(), original);
}

TEST_F(PlatformTest, DestroyedPieceLeavesNoHandlerOnTheBus) {
  LoadPlatform(R"({"targetTimeStep": 0})");
  // After the scene change the object is gone and this pointer serves only as the key to look up
  // subscriptions; it must not be dereferenced.
  const game::Platform* platform = Object("P").GetComponent<game::Platform>();
  ASSERT_NE(platform, nullptr);
  EXPECT_EQ(game::EventManager::Instance().SubscriptionsOf(platform), 1u);
  engine.StartEmptyScene("Empty");
  EXPECT_EQ(game::EventManager::Instance().SubscriptionsOf(platform), 0u);
}

TEST_F(PlatformTest, ContentThePieceCannotUseIsRefused) {
  // Each entry pairs an override with the field the error must name. The time steps cover a value
  // off the 0.25 grid, one equal to the cycle length and a negative one; the others cover values
  // out of range and an unknown direction.
  const std::pair<const char*, const char*> bad[] = {
      {R"({"targetTimeStep": 1.3})", "targetTimeStep"}, {R"({"targetTimeStep": 4.25})", "targetTimeStep"},
      {R"({"targetTimeStep": -0.25})", "targetTimeStep"}, {R"({"moveRange": 0})", "moveRange"},
      {R"({"moveRange": 21})", "moveRange"},             {R"({"moveDuration": 0})", "moveDuration"},
      {R"({"stayDuration": 11})", "stayDuration"},       {R"({"platformType": "SIDEWAYS"})", "platformType"}};
  for (const auto& [fields, field] : bad) {
    // Cleared for each case, so that the count of one below belongs to this load alone.
    engine::ClearLoggedErrors();
    Load(nlohmann::json::parse(R"([{"template": "Objects/MovingPlatform", "name": "P",
                                    "overrides": {"Platform": )" + std::string(fields) + "}}]"),
         /*expectLoaded=*/false);
    EXPECT_EQ(engine.Find("P"), nullptr) << fields;
    ASSERT_EQ(engine::LoggedErrors().size(), 1u) << fields;
    EXPECT_NE(engine::LoggedErrors()[0].find(std::string("field '") + field + "'"), std::string::npos)
        << engine::LoggedErrors()[0];
  }
  engine::ClearLoggedErrors();
}

TEST_F(PlatformTest, MissingGateIsReportedAndThePieceStaysPut) {
  // Only the platform's reference to its gate is null; the gate itself is still in the template.
  // SetVisible therefore finds it and reports the piece visible, yet the platform must not move.
  LoadPlatform(R"({"mpa": null, "targetTimeStep": 0})");
  ASSERT_EQ(engine::LoggedErrors().size(), 1u);
  EXPECT_NE(engine::LoggedErrors()[0].find("'P'"), std::string::npos) << engine::LoggedErrors()[0];
  const engine::Vec3 original = position();
  SetVisible("P", true);
  // Well past the tick at 0.25, when a piece with a working gate would have started.
  RunUntil(1.0);
  EXPECT_EQ(position(), original);
  engine::ClearLoggedErrors();
}

}  // namespace
