#pragma once
// The bootstrap of a level scene: prepares the run state, saves progress on checkpoint levels, finds or
// creates the persistent objects (ball, cameras, HUD, pause menu, end-of-level screen) and keeps the current
// respawn area.
//
// Fields for level authors:
//   currentRespawnArea   path of the level's first respawn area (where the ball starts)
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class BackgroundCamera;
class EndLevelScreen;
class InGameUI;
class MainCamera;
class PauseMenu;
class Player;
class TimeController;

class Level : public engine::Component {
 public:
  static void Describe(engine::Fields<Level>& f);

  void Awake() override;
  void OnDestroy() override;

  void OnPlayerLifeLost();
  void onRespawnAreaActivated(engine::SceneObject& respawnArea);

  engine::SceneObject* currentRespawnArea() const { return _currentRespawnArea.get(); }

 private:
  engine::Vec3 RespawnPosition() const;

  engine::Ref<engine::SceneObject> _currentRespawnArea;
  engine::Ref<TimeController> _tc;
  engine::Ref<Player> _player;
  engine::Ref<MainCamera> _mainCamera;
  engine::Ref<BackgroundCamera> _backgroundCamera;
  engine::Ref<InGameUI> _inGameUI;
  engine::Ref<PauseMenu> _pauseMenu;
  engine::Ref<EndLevelScreen> _endLevelScreen;
  bool _started = false;
};

}  // namespace game
