#include "game/core/Level.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "game/audio/AudioManager.h"
#include "game/core/EventManager.h"
#include "game/core/FindOrInstantiate.h"
#include "game/core/GameData.h"
#include "game/core/Misc.h"
#include "game/core/TimeController.h"
#include "game/pieces/AbstractCollectible.h"
#include "game/player/BackgroundCamera.h"
#include "game/player/MainCamera.h"
#include "game/player/Player.h"
#include "game/screens/EndLevelScreen.h"
#include "game/services/GamesServiceController.h"
#include "game/ui/DebugUI.h"
#include "game/ui/InGameUI.h"
#include "game/ui/PauseMenu.h"

namespace game {

ENGINE_REGISTER_COMPONENT(Level);

void Level::Describe(engine::Fields<Level>& f) { f.Field("currentRespawnArea", &Level::_currentRespawnArea); }

engine::Vec3 Level::RespawnPosition() const {
  return _currentRespawnArea ? _currentRespawnArea->transform().position() : engine::Vec3(0.0f);
}

void Level::Awake() {
  // 1. Run state.
  if (GameData::DEBUGGING_LEVEL) {
    GameData::DEBUGGING_LEVEL_RESET();
    if (!GameData::currentLevelVO) {
      // Nothing to seed the clock from: refuse the level rather than run it on no data.
      engine::LogError("scene '" + engine().activeSceneName() +
                       "' is not in the level table, so it cannot be started as a level");
      engine().RequestQuit();
      return;
    }
    GameData::time = GameData::currentLevelVO->startTime();
    AudioManager::Instance().NextSong();
    if (GameData::SHOW_DEBUG_UI) DebugUI::Instance();
  } else {
    GameData::ResetLevelData();
  }
  // 2. Retry values.
  GameData::startLevelLives = GameData::lives;
  GameData::startLevelScore = GameData::score;
  // 3. Checkpoint levels save their start.
  const int index = GameData::lastLevelInd;
  if (GameData::IsCheckpointLevel(index)) GameData::Checkpoint();
  // 4. Music pitch back to normal at once.
  AudioManager::Instance().ResetPitchLevel(true);
  // 5. The level's time controller (its cycle starts again).
  _tc = &TimeController::Instance();
  // 6. Persistent objects, in order; the ball is placed before the camera is reset.
  _player = FindOrInstantiate<Player>(engine(), Player::NAME, "Objects/Player");
  if (_player) _player->Reset(RespawnPosition());
  _mainCamera = FindOrInstantiate<MainCamera>(engine(), MainCamera::NAME, "MainCamera");
  if (_mainCamera) _mainCamera->Reset(GameData::currentLevelVO->cameraStartSize());
  _backgroundCamera = FindOrInstantiate<BackgroundCamera>(engine(), BackgroundCamera::NAME, "BackgroundCamera");
  if (_backgroundCamera)
    _backgroundCamera->Init(GameData::currentLevelVO->backgroundBottomColor(), GameData::currentLevelVO->backgroundTopColor());
  // The level's interface objects (the HUD shows the fresh clock, lives and score).
  _inGameUI = FindOrInstantiate<InGameUI>(engine(), InGameUI::NAME, InGameUI::TEMPLATE);
  if (_inGameUI) _inGameUI->Init();
  _pauseMenu = FindOrInstantiate<PauseMenu>(engine(), PauseMenu::NAME, PauseMenu::TEMPLATE);
  if (_pauseMenu) _pauseMenu->HideAll();
  _endLevelScreen = FindOrInstantiate<EndLevelScreen>(engine(), EndLevelScreen::NAME, EndLevelScreen::TEMPLATE);
  if (_endLevelScreen) _endLevelScreen->Init();
  // 7. Achievements for reaching far levels (every time the level starts).
  if (index == 9) GamesServiceController::UnlockAchievement(GameData::ACHIEVEMENT_WANDERER);
  if (index == 19) GamesServiceController::UnlockAchievement(GameData::ACHIEVEMENT_TRAVELER);
  if (index == 29) GamesServiceController::UnlockAchievement(GameData::ACHIEVEMENT_EXPLORER);
  // The pick-ups' objects are built now rather than in play.
  AbstractCollectible::PreparePickUps(engine());
  Player::PrepareRides(engine());
  // 8. Last, so the ball's and the camera's handlers run before ours on a lost life.
  EventManager::Instance().OnPlayerLifeLost.Add(this, &Level::OnPlayerLifeLost);
  EventManager::Instance().onRespawnAreaActivated.Add(this, &Level::onRespawnAreaActivated);
  _started = true;
}

void Level::OnDestroy() {
  if (!_started) return;
  EventManager::Instance().OnPlayerLifeLost.Remove(this, &Level::OnPlayerLifeLost);
  EventManager::Instance().onRespawnAreaActivated.Remove(this, &Level::onRespawnAreaActivated);
}

void Level::OnPlayerLifeLost() {
  if (_player) _player->Reset(RespawnPosition());
  Misc::ResetTimeScale();
}

void Level::onRespawnAreaActivated(engine::SceneObject& respawnArea) { _currentRespawnArea = &respawnArea; }

}  // namespace game
