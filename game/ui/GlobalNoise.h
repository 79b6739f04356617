#pragma once
// The film-grain overlay above every scene. The start screen creates it once from the template "UI/GlobalNoise"
// (only when no object named NAME exists); it names itself and stays for the rest of the run. Its look and its
// animation are its template's.
#include "engine/scene/Component.h"

namespace game {

class GlobalNoise : public engine::Component {
 public:
  static constexpr const char* NAME = "GlobalNoise";
  static constexpr const char* TEMPLATE = "UI/GlobalNoise";

  void Awake() override;
};

}  // namespace game
