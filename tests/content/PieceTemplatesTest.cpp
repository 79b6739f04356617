// The level-piece templates load, and keep the set-up the ball and the moving pieces rely on.
#include <gtest/gtest.h>

#include <functional>

#include "../game/pieces/PieceScene.h"
#include "game/pieces/Platform.h"
#include "game/pieces/PusherBridge.h"
#include "game/pieces/RotatingPlatform.h"
#include "engine/physics/Collider.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

using pieces_test::PieceScene;

namespace {

// Instantiates the level-piece templates and checks the shadows, slope marks, layers and camera
// gating that play depends on. Each test calls Load before anything else. Most load an empty scene
// and create the pieces by path, while the last describes a camera and its pieces in the scene
// itself and lets game time run. A recursive walk over the transforms lets the shadow and slope
// checks reach drawn parts at any depth.
class PieceTemplates : public PieceScene {};

TEST_F(PieceTemplates, EveryPieceLoads) {
  Load(nlohmann::json::array());
  for (const char* name : {"FloorTile", "LongFloor", "Wall", "Ramp", "DeathPlane", "MovingPlatform", "Pusher",
                           "BridgeFlap", "RotatingPlatform"}) {
    EXPECT_NE(engine.Instantiate(std::string("Objects/") + name), nullptr) << name;
  }
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(engine::LoggedErrors().empty()) << engine::LoggedErrors().front();
  EXPECT_NE(engine.Find("DeathPlane"), nullptr) << "the ball finds the death plane by name";
}

// Every drawn part of a template, with the template's name for messages.
void ForEachRenderer(engine::Transform& t, const std::function<void(engine::SceneObject&, const engine::MeshRenderer&)>& f) {
  // An object comes before its children, and one without a MeshRenderer is passed over while its
  // children are still visited.
  if (const auto* r = t.object().GetComponent<engine::MeshRenderer>()) f(t.object(), *r);
  for (engine::Transform* child : t.children()) ForEachRenderer(*child, f);
}

TEST_F(PieceTemplates, SolidPartsCastShadowsAndThoseWithASoftShadowOfTheirOwnDoNot) {
  Load(nlohmann::json::array());
  for (const char* name : {"FloorTile", "LongFloor", "Wall", "Ramp", "MovingPlatform", "Pusher", "BridgeFlap",
                           "RotatingPlatform"}) {
    engine::SceneObject* piece = engine.Instantiate(std::string("Objects/") + name);
    ASSERT_NE(piece, nullptr) << name;
    // Counts drawn parts that also carry a non-trigger collider on the same object. Without the
    // count, a template that lost its renderers would pass, since the callback would never run.
    int solid = 0;
    ForEachRenderer(piece->transform(), [&](engine::SceneObject& part, const engine::MeshRenderer& r) {
      EXPECT_TRUE(r.material().castsShadow()) << name << "/" << part.name();
      const auto* collider = part.GetComponent<engine::Collider>();
      if (collider && !collider->isTrigger()) ++solid;
    });
    EXPECT_GT(solid, 0) << name;
  }
  for (const char* name : {"Player", "Life", "DiamondBlue", "DiamondGreen", "DiamondRed", "TimeUp"}) {
    engine::SceneObject* floating = engine.Instantiate(std::string("Objects/") + name);
    ASSERT_NE(floating, nullptr) << name;
    // The blob shadow may sit anywhere below the root, so the search covers the children; it
    // stands in for the cast shadow that the meshes are then required not to have.
    EXPECT_NE(floating->GetComponentInChildren<engine::BlobShadow>(), nullptr) << name;
    ForEachRenderer(floating->transform(), [&](engine::SceneObject& part, const engine::MeshRenderer& r) {
      EXPECT_FALSE(r.material().castsShadow()) << name << "/" << part.name() << " doubles its blob shadow";
    });
  }
}

TEST_F(PieceTemplates, OnlyTheRampsSlopeCarriesSlopeMarks) {
  Load(nlohmann::json::array());
  for (const char* name : {"FloorTile", "LongFloor", "Wall", "Ramp", "MovingPlatform", "Pusher", "BridgeFlap",
                           "RotatingPlatform"}) {
    engine::SceneObject* piece = engine.Instantiate(std::string("Objects/") + name);
    ASSERT_NE(piece, nullptr) << name;
    ForEachRenderer(piece->transform(), [&](engine::SceneObject& part, const engine::MeshRenderer& r) {
      // Comparing the two booleans checks both directions: a part named Slope without marks fails,
      // and so does any other part that has them.
      EXPECT_EQ(r.material().slopeMarks(), part.name() == "Slope") << name << "/" << part.name();
    });
  }
}

TEST_F(PieceTemplates, CarryingSurfacesAreDirectChildrenOfTheMovingObjectOnPlatforms) {
  // The ball rides by parenting itself to the parent of the collider it touches on "Platforms".
  Load(nlohmann::json::array());
  const std::pair<const char*, std::vector<const char*>> carriers[] = {
      {"MovingPlatform", {"Deck"}}, {"BridgeFlap", {"Flap"}}, {"RotatingPlatform", {"Hub", "Arm"}}};
  for (const auto& [piece, surfaces] : carriers) {
    engine::SceneObject* root = engine.Instantiate(std::string("Objects/") + piece);
    ASSERT_NE(root, nullptr) << piece;
    for (const char* surface : surfaces) {
      engine::Transform* child = root->transform().Find(surface);
      ASSERT_NE(child, nullptr) << piece << "/" << surface;
      // The touched collider's parent must be the root itself. A surface nested one level deeper
      // would give the ball an in-between object as its parent instead of the piece.
      EXPECT_EQ(child->parent(), &root->transform()) << piece << "/" << surface;
      EXPECT_EQ(child->object().layerName(), "Platforms") << piece << "/" << surface;
    }
  }
  engine::SceneObject* ramp = engine.Instantiate("Objects/Ramp");
  ASSERT_NE(ramp, nullptr);
  // The slope sits on a layer of its own, so the riding rule for "Platforms" does not apply to it.
  EXPECT_EQ(ramp->transform().Find("Slope")->object().layerName(), "Ramps");
  engine::SceneObject* pusher = engine.Instantiate("Objects/Pusher");
  ASSERT_NE(pusher, nullptr);
  EXPECT_NE(pusher->transform().Find("Block")->object().layerName(), "Platforms") << "a pusher shoves, never carries";
}

TEST_F(PieceTemplates, EachMovingPieceIsGatedByWhatACameraSees) {
  engine.AddSystem(std::make_unique<engine::RenderSystem>());
  // The camera hangs 30 units above the origin and is pitched 90 degrees to look straight down.
  // Pieces placed at the origin fall inside its view, while those 200 units along x lie far
  // outside.
  nlohmann::json objects = nlohmann::json::array(
      {{{"name", "Camera"}, {"position", {0, 30, 0}}, {"rotation", {90, 0, 0}},
        {"components", {{{"type", "Camera"}, {"orthographicSize", 8}}}}}});
  const char* pieces[] = {"MovingPlatform", "Pusher", "BridgeFlap", "RotatingPlatform"};
  for (const char* piece : pieces) {
    for (const char* where : {"Seen", "Unseen"}) {
      // The name joins place and piece, as in "Unseen Pusher", and the checks after the run look
      // the objects up by that same text.
      objects.push_back({{"template", std::string("Objects/") + piece},
                         {"name", std::string(where) + " " + piece},
                         {"position", {std::string(where) == "Seen" ? 0 : 200, 0, 0}}});
    }
  }
  Load(objects);
  // Stopping at 0.6 s leaves 0.35 s of movement, enough for a seen piece to differ from its
  // starting pose.
  RunUntil(0.6);  // every template moves on step 0, at 0.25 s
  for (const char* piece : pieces) {
    for (const char* where : {"Seen", "Unseen"}) {
      const engine::Transform& t = Object(std::string(where) + " " + piece).transform();
      // A change in either rotation or position counts, so one test serves pieces that turn and
      // pieces that slide. Exact comparison works because an untouched piece keeps the values it
      // was given: an unseen one stays at exactly (200, 0, 0) with no rotation.
      const bool moved = t.localRotation() != engine::Quat(1, 0, 0, 0) ||
                         t.localPosition() != engine::Vec3(std::string(where) == "Seen" ? 0 : 200, 0, 0);
      EXPECT_EQ(moved, std::string(where) == "Seen") << where << " " << piece;
    }
  }
}

}  // namespace
