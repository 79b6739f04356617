#pragma once
// Visibility gate of a collectible's spin: visible while its drawn object is in any camera's view.
// Sits on the collectible's drawn object (one with a renderer); only drawn objects get visibility reports.
#include "engine/scene/Component.h"

namespace game {

class CollectibleRotationActivator : public engine::Component {
 public:
  // False until the first visibility report.
  bool visible() const { return _visible; }

  void OnBecameVisible() override { _visible = true; }
  void OnBecameInvisible() override { _visible = false; }

 private:
  bool _visible = false;
};

}  // namespace game
