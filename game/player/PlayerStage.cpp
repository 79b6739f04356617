/*
 * Places a ball at this object, starts play after a delay and puts the ball back after a fall. The
 * Reset in Awake starts the ball's fall check, whose signal returns to OnDeathPlaneCollision.
 */
#include "game/player/PlayerStage.h"

#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "engine/scene/SceneObject.h"
#include "game/core/EventManager.h"

namespace game {

ENGINE_REGISTER_COMPONENT(PlayerStage);

void PlayerStage::Awake() {
  engine::SceneObject* ball = engine().Find(Player::NAME);
  if (!ball) ball = engine().Instantiate("Objects/Player");
  _player = ball ? ball->GetComponent<Player>() : nullptr;
  if (!_player) {
    engine::LogError("PlayerStage '" + object().name() + "': no ball (template \"Objects/Player\" with a Player)");
    return;
  }
  EventManager::Instance().OnDeathPlaneCollision.Add(this, &PlayerStage::OnDeathPlaneCollision);
  _player->Reset(transform().position());
  if (_holdBall) {
    // Comes after Reset, which releases the ball.
    _player->Freeze();
    return;
  }
  _startPlayCO = StartRoutine(StartPlay());
}

void PlayerStage::OnDestroy() {
  EventManager::Instance().OnDeathPlaneCollision.Remove(this, &PlayerStage::OnDeathPlaneCollision);
}

engine::Routine PlayerStage::StartPlay() {
  if (_startDelay > 0.0f) co_await engine::Seconds(_startDelay);
  EventManager::Instance().Dispatch(EventManager::Instance().OnLevelNameHiding);
}

void PlayerStage::OnDeathPlaneCollision() {
  if (!_respawn || !_player) return;
  // Raised before the Reset: the ball's own handler freezes it, clearing its velocity, and Reset
  // then releases it at rest.
  EventManager::Instance().Dispatch(EventManager::Instance().OnPlayerLifeLost);
  // Looked up again, since a handler of the signal may have destroyed the ball.
  if (Player* player = _player.get()) player->Reset(transform().position());
}

}  // namespace game
