#pragma once
// A trigger volume that asks the main camera to come closer while the ball is inside it.
//
// Content field: zoomValue (how much smaller the camera size gets; positive is closer)  [0]
#include "engine/assets/ComponentRegistry.h"
#include "engine/scene/Component.h"

namespace game {

class ZoomArea : public engine::Component {
 public:
  static void Describe(engine::Fields<ZoomArea>& f) { f.Field("zoomValue", &ZoomArea::_zoomValue); }

  float zoomValue() const { return _zoomValue; }

  void OnTriggerEnter(engine::SceneObject& other) override;
  void OnTriggerExit(engine::SceneObject& other) override;

 private:
  float _zoomValue = 0.0f;
};

}  // namespace game
