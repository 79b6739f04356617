#pragma once
// The ball's falling cue. The main camera is orthographic, so a ball dropping off an edge would keep its
// size all the way down; instead its drawn model shrinks and darkens with the depth below the last floor
// it rolled on, smallest and darkest at the level's death plane, and a fall reads as a drop into the
// void before the life is lost. On a floor, or rising above one, the model is as authored.
//
// Content fields (defaults in brackets):
//   model     the drawn child: its scale and its MeshRenderer's colour change  [required]
//   player    the ball's Player, whose death plane ends the drop  [required]
//   radius    the ball's radius: its centre rests this high above a floor  [0.75]
//   minScale  the model's scale at the death plane, a fraction of its own, 0.05..1  [0.3]
//   darkest   the colour's brightness at the death plane, 0..1  [0.12]
#include <optional>

#include "engine/assets/ComponentRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Component.h"

namespace game {

class Player;

class FallCue : public engine::Component {
 public:
  static void Describe(engine::Fields<FallCue>& f);

  // Forgets the last floor and shows the model as authored (the ball was just put somewhere new).
  void Restore();
  // How far through the drop the ball is: 0 on a floor, 1 at the death plane.
  float depthFraction() const { return _fraction; }

  void Awake() override;
  void Update() override;

 private:
  void Show(float fraction);

  engine::Ref<engine::SceneObject> _model;
  engine::Ref<Player> _player;
  float _radius = 0.75f;
  float _minScale = 0.3f;
  float _darkest = 0.12f;

  engine::MeshRenderer* _renderer = nullptr;
  engine::Vec3 _modelScale{1.0f};
  engine::Color _modelColor{1.0f};
  std::optional<float> _restHeight;  // the ball centre's height on its last floor
  float _fraction = 0.0f;
};

}  // namespace game
