#pragma once
// Moves the tiled picture of the object's Image to a new place `rate` times a second, so a noise picture
// flickers like film grain. Runs on real time (the grain keeps moving while the game is paused) and draws its
// places from its own sequence, not from the engine's random source (a run's game randomness stays the same
// with or without it).
//
// Content fields: rate (float, 24; places per second, above 0).
#include <cstdint>

#include "engine/assets/ComponentRegistry.h"
#include "engine/scene/Component.h"

namespace engine::ui {

class Image;

class PictureJitter : public Component {
 public:
  static void Describe(Fields<PictureJitter>& f);
  void Awake() override;
  void Update() override;

 private:
  float _rate = 24.0f;
  float _sinceMove = 0.0f;
  std::uint32_t _state = 0x2545f491u;
  Image* _image = nullptr;
};

}  // namespace engine::ui
