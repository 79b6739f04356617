#pragma once
// The visibility gate of a moving piece: tells whether its drawn object is in any camera's view.
// Platforms, pushers, bridges and rotating platforms start a move only while their gate is visible.
// Put it on an object that is drawn (has a mesh renderer): only drawn objects get visibility reports.
#include "engine/scene/Component.h"

namespace game {

class MovablePieceActivator : public engine::Component {
 public:
  // False until the first visibility report.
  bool visible() const { return _visible; }

  void OnBecameVisible() override;
  void OnBecameInvisible() override;

 private:
  bool _visible = false;
};

}  // namespace game
