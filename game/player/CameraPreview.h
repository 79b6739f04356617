#pragma once
// Sets up the cameras of a scene as a level start does, for scenes that have no level bootstrap
// (previews of pieces and weather, render tests): finds or creates the main camera and the background
// camera, makes the chosen level current, and calls their Reset and Init with that level's size,
// weather and backdrop colours.
//
// Content field: levelIndex (index in the level table)  [0]
#include "engine/assets/ComponentRegistry.h"
#include "engine/scene/Component.h"

namespace game {

class CameraPreview : public engine::Component {
 public:
  static void Describe(engine::Fields<CameraPreview>& f) { f.Field("levelIndex", &CameraPreview::_levelIndex); }

  void Start() override;

 private:
  int _levelIndex = 0;
};

}  // namespace game
