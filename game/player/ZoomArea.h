#pragma once
// A trigger volume that asks the main camera to come closer while the ball is inside it.
//
// Content field: zoomValue (how much smaller the camera size gets; positive is closer, MIN_ZOOM to MAX_ZOOM)  [0]
#include "engine/assets/ComponentRegistry.h"
#include "engine/scene/Component.h"

namespace game {

class ZoomArea : public engine::Component {
 public:
  // The smallest start size in the level table is 10: the camera keeps a size of at least 1 in every level.
  static constexpr double MAX_ZOOM = 9.0;
  static constexpr double MIN_ZOOM = -50.0;

  static void Describe(engine::Fields<ZoomArea>& f) { f.Field("zoomValue", &ZoomArea::_zoomValue, {MIN_ZOOM, MAX_ZOOM}); }

  float zoomValue() const { return _zoomValue; }

  void OnTriggerEnter(engine::SceneObject& other) override;
  void OnTriggerExit(engine::SceneObject& other) override;

 private:
  float _zoomValue = 0.0f;
};

}  // namespace game
