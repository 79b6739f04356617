/*
 * Calls a zoom area's trigger handlers by hand, once with a crate and once with the ball, and
 * listens on the event bus for what they raise. The area's zoom value is set through the component
 * registry, as level data would set it, and should come out as the argument of the enter event.
 */
#include "game/player/ZoomArea.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/Engine.h"
#include "game/core/EventManager.h"

namespace game {
namespace {

struct ZoomListener {
  std::vector<float> entered;
  int exited = 0;
  void OnZoomAreaEnter(float v) { entered.push_back(v); }
  void OnZoomAreaExit() { ++exited; }
};

TEST(ZoomArea, RaisesEnterAndExitForTheBallOnly) {
  engine::Engine engine;
  engine.StartEmptyScene("Test");
  const int playerLayer = *engine.layers().Define("Player");
  engine::SceneObject& area = engine.CreateObject("Zoom");
  ZoomArea& zoom = area.AddComponent<ZoomArea>();
  engine::SceneObject& ball = engine.CreateObject("Ball");
  // The object is named Ball and has no Player component, so its layer alone tells it from the
  // crate.
  ball.SetLayer(playerLayer);
  engine::SceneObject& crate = engine.CreateObject("Crate");

  ZoomListener listener;
  EventManager& events = EventManager::Instance();
  events.OnZoomAreaEnter.Add(&listener, &ZoomListener::OnZoomAreaEnter);
  events.OnZoomAreaExit.Add(&listener, &ZoomListener::OnZoomAreaExit);
  // The authored value, as a level file sets it.
  const auto* type = engine::ComponentRegistry::Instance().Find("ZoomArea");
  ASSERT_NE(type, nullptr);
  const engine::FieldContext ctx("test", [](auto) {});
  (*type->FindField("zoomValue"))(zoom, 4.5, ctx);

  zoom.OnTriggerEnter(crate);
  zoom.OnTriggerExit(crate);
  zoom.OnTriggerEnter(ball);
  zoom.OnTriggerExit(ball);
  // The bus is a singleton that outlives this local listener, so its subscriptions are taken back
  // before it goes.
  events.OnZoomAreaEnter.Remove(&listener, &ZoomListener::OnZoomAreaEnter);
  events.OnZoomAreaExit.Remove(&listener, &ZoomListener::OnZoomAreaExit);

  EXPECT_EQ(listener.entered, std::vector<float>{4.5f});
  EXPECT_EQ(listener.exited, 1);
}

}  // namespace
}  // namespace game
