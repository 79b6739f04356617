#pragma once
// Refuses a scene of the level table that has no active Level object (a mod's or a damaged level): with
// nothing to start it, it would sit there without a ball, silently. The run ends with the error, as it does
// for the converse (a Level in a scene outside the table, refused by the Level itself).
#include "engine/scene/Subsystem.h"

namespace game {

class LevelSceneCheck final : public engine::Subsystem {
 public:
  void SceneLoaded(engine::Scene& scene) override;
};

}  // namespace game
