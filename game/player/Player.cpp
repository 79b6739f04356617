/*
 * Runs the ball's state from the game's events and its collisions. Event handlers freeze or
 * release the body and lock or unlock the controls, two separate switches that a handler may set
 * independently. Collision callbacks keep lists of the platforms and ramps being touched, which
 * decide the ball's parent and its ramp setting. Reset places the ball and starts a routine that
 * watches for a fall; the routine ends once it has raised OnDeathPlaneCollision, so the ball must
 * be Reset again before another fall can be noticed.
 */
#include "game/player/Player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/physics/Collision.h"
#include "engine/platform/Engine.h"
#include "engine/scene/SceneObject.h"
#include "game/core/EventManager.h"
#include "game/player/FallCue.h"
#include "game/services/GamesServiceController.h"

namespace game {

ENGINE_REGISTER_COMPONENT(Player);

namespace {
constexpr float DEATH_PLANE_CHECK_INTERVAL = 1.0f;

bool OnLayer(const engine::SceneObject& object, const char* layer) { return object.layerName() == layer; }

bool IsFinite(const engine::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Adds `object` to the list unless it is there; drops entries of objects that are gone.
void Touch(std::vector<engine::Ref<engine::SceneObject>>& list, engine::SceneObject& object) {
  // A piece destroyed while touched leaves an empty reference behind, which must not count as a
  // contact.
  std::erase_if(list, [](const engine::Ref<engine::SceneObject>& r) { return !r; });
  // Ramps are reported again while contact lasts, so without this test the list would grow and a
  // single Leave would no longer match a single entry.
  if (std::find(list.begin(), list.end(), &object) == list.end()) list.emplace_back(&object);
}

// Removes `object`; true when nothing is left.
bool Leave(std::vector<engine::Ref<engine::SceneObject>>& list, engine::SceneObject& object) {
  // Empty references go as well, so the entries left after this are live and a destroyed piece
  // cannot keep the list from becoming empty.
  std::erase_if(list, [&](const engine::Ref<engine::SceneObject>& r) { return !r || r == &object; });
  return list.empty();
}
}  // namespace

void Player::Awake() {
  object().SetName(NAME);
  object().SetPersistent();
  engine::Transform* parent = transform().parent();
  // Remembered before the ball boards anything; OnCollisionExit returns it here after the last
  // platform. Null means it had no parent.
  _defaultParent = parent ? &parent->object() : nullptr;
  // More platforms and ramps than the ball ever touches at once: touching one allocates nothing.
  _platforms.reserve(TOUCHED_ROOM);
  _ramps.reserve(TOUCHED_ROOM);
  Subscribe(true);
  // Steering stays off until an event handler unlocks it, normally OnLevelNameHiding.
  if (Controls* controls = _controls.get()) controls->Lock();
}

void Player::OnDestroy() {
  StopAllRoutines();
  Subscribe(false);
}

// One list serves both directions, so a signal added here is also removed in OnDestroy.
void Player::Subscribe(bool subscribe) {
  EventManager& bus = EventManager::Instance();
  auto hook = [&](auto& signal, auto handler) {
    if (subscribe) signal.Add(this, handler);
    else signal.Remove(this, handler);
  };
  hook(bus.OnTutorialStart, &Player::OnTutorialStart);
  hook(bus.OnTutorialEnd, &Player::OnTutorialEnd);
  hook(bus.OnPlayerLifeLost, &Player::OnPlayerLifeLost);
  hook(bus.OnCalibrate, &Player::OnCalibrate);
  hook(bus.OnGameOver, &Player::OnGameOver);
  hook(bus.OnExit, &Player::OnExit);
  hook(bus.OnLevelNameHiding, &Player::OnLevelNameHiding);
  hook(bus.OnPauseMenuRequest, &Player::OnPauseMenuRequest);
  hook(bus.OnPauseMenuHidden, &Player::OnPauseMenuHidden);
  hook(bus.OnBackToStartScreen, &Player::OnBackToStartScreen);
  hook(bus.OnLoadingEndGame, &Player::OnLoadingEndGame);
}

void Player::Reset(const engine::Vec3& position) {
  // The old check must not run on beside the new one, or one fall could be raised twice. Without a
  // death plane no check is left running.
  StopRoutine(_checkDeathPlaneCO);
  if (engine::SceneObject* deathPlane = engine().Find("DeathPlane")) {
    _currentLevelDeathPlanePositionY = deathPlane->transform().position().y;
    char line[96];
    std::snprintf(line, sizeof line, "Player.Reset: death plane at y = %.3f", _currentLevelDeathPlanePositionY);
    engine::LogInfo(line);
    _checkDeathPlaneCO = StartRoutine(CheckDeathPlane());
  } else {
    // Every level has one; without it a fall can never be noticed, so say so rather than guess a height.
    engine::LogError("Scene '" + engine().activeSceneName() + "' has no object named \"DeathPlane\": falls are not detected");
  }
  if (engine::Rigidbody* rb = _rb.get()) rb->SetPosition(position);
  else transform().SetPosition(position);
  // Back on its feet: whatever the fall did to its look is undone at once.
  if (FallCue* cue = object().GetComponent<FallCue>()) cue->Restore();
  // Undoes an earlier Freeze, so a caller that wants the ball held must call Freeze after Reset,
  // not before.
  Release();
}

// Discards the linear velocity but leaves the angular one alone. Whoever needs the motion back has
// to save it first, as OnPauseMenuRequest does. The controls are not touched.
void Player::Freeze() {
  if (engine::Rigidbody* rb = _rb.get()) {
    rb->SetVelocity(engine::Vec3(0.0f));
    rb->SetKinematic(true);
  }
}

void Player::Release() {
  if (engine::Rigidbody* rb = _rb.get()) rb->SetKinematic(false);
}

// Waits before each look, so a fall is noticed up to about one interval after the ball crosses the
// plane, and a ball just placed is not judged at once.
engine::Routine Player::CheckDeathPlane() {
  while (true) {
    co_await engine::Seconds(DEATH_PLANE_CHECK_INTERVAL);
    const engine::Vec3 position = transform().position();
    engine::Rigidbody* rb = _rb.get();
    const engine::Vec3 velocity = rb ? rb->velocity() : engine::Vec3(0.0f);
    // Needed as a test of its own: a NaN height compares false with any number, so the height test
    // below would never see it.
    const bool lost = !IsFinite(position) || !IsFinite(velocity);
    if (lost) {
      // The physics blew up (a wild force or a broken piece): the ball is nowhere, or about to be, so it
      // counts as a fall. Its velocity must not come back with it after the respawn.
      char line[192];
      std::snprintf(line, sizeof line,
                    "The ball's position became (%g, %g, %g), its velocity (%g, %g, %g), in scene '%s': it is treated as a fall",
                    position.x, position.y, position.z, velocity.x, velocity.y, velocity.z,
                    engine().activeSceneName().c_str());
      engine::LogError(line);
      if (rb) {
        rb->SetVelocity(engine::Vec3(0.0f));
        rb->SetAngularVelocity(engine::Vec3(0.0f));
      }
    }
    // With the plane at -10, a height of -10.5 is a fall and exactly -10 is not.
    if (lost || position.y < _currentLevelDeathPlanePositionY) {
      // Stopped before raising: a handler that resets the ball starts the next check.
      StopRoutine(_checkDeathPlaneCO);
      EventManager::Instance().Dispatch(EventManager::Instance().OnDeathPlaneCollision);
      // Ends only this run; if a handler has reset the ball, a new check is already started under
      // the same handle.
      co_return;
    }
  }
}

// Shared by enter and stay, so the ramp setting is asserted again for as long as the contact is
// reported.
void Player::TouchedRamp(engine::SceneObject& ramp) {
  Touch(_ramps, ramp);
  if (Controls* controls = _controls.get()) controls->SetOnRamp(true);
}

void Player::PrepareRides(engine::Scene& scene) {
  for (const auto& object : scene.objects()) {
    if (!OnLayer(*object, "Platforms")) continue;
    // One place more than the parent has now: 3 children reserve room for 4. Platforms without a
    // parent are skipped.
    if (engine::Transform* parent = object->transform().parent()) parent->ReserveChildren(parent->children().size() + 1);
  }
}

void Player::OnCollisionEnter(const engine::Collision& collision) {
  engine::SceneObject& other = collision.other;
  if (OnLayer(other, "Platforms")) {
    Touch(_platforms, other);
    // The ball becomes a sibling of the platform, not its child, because the parent is the object
    // that moves. When several platforms are touched, the latest one entered carries it.
    transform().SetParent(other.transform().parent(), true);
  }
  if (OnLayer(other, "Ramps")) TouchedRamp(other);
}

void Player::OnCollisionStay(const engine::Collision& collision) {
  if (OnLayer(collision.other, "Ramps")) TouchedRamp(collision.other);
}

void Player::OnCollisionExit(const engine::Collision& collision) {
  engine::SceneObject& other = collision.other;
  if (OnLayer(other, "Platforms")) {
    // Rolling from platform A to B leaves B in the list when A's contact ends, so the ball rides
    // on with B; it goes home only when B is left too.
    if (Leave(_platforms, other)) {
      engine::SceneObject* home = _defaultParent.get();
      transform().SetParent(home ? &home->transform() : nullptr, true);
      // Marked persistent again after its time under an object of the level.
      object().SetPersistent();
    } else {
      // The most recently entered platform still touched takes over. Leave has just dropped empty
      // references and reported that something remains, so the last entry is valid.
      transform().SetParent(_platforms.back()->transform().parent(), true);
    }
  }
  // Leave runs only for ramps, and the normal settings return only when the last ramp is left.
  if (OnLayer(other, "Ramps") && Leave(_ramps, other)) {
    if (Controls* controls = _controls.get()) controls->SetOnRamp(false);
  }
}

void Player::OnTutorialStart() {
  Freeze();
  if (Controls* controls = _controls.get()) controls->Lock();
}

void Player::OnTutorialEnd() {
  // Nothing restores a velocity here, so the ball does not pick up the linear motion it had before
  // the tutorial.
  Release();
  if (Controls* controls = _controls.get()) controls->Unlock();
}

void Player::OnPlayerLifeLost() {
  GamesServiceController::IncrementAchievement(GameData::ACHIEVEMENT_WELCOME, 1);
  GamesServiceController::IncrementAchievement(GameData::ACHIEVEMENT_DIE_HARD, 1);
  GamesServiceController::IncrementAchievement(GameData::ACHIEVEMENT_DIE_HARDER, 1);
  // The controls are not locked, so the Reset that follows is enough to play on.
  Freeze();
}

// When this comes during a pause, the saved motion is dropped and the ball resumes from rest
// instead of moving off under the old calibration.
void Player::OnCalibrate() {
  _prePauseVelocity = engine::Vec3(0.0f);
  _prePauseAngularVelocity = engine::Vec3(0.0f);
}

void Player::OnGameOver(GameData::GAME_OVER_REASON) {
  Freeze();
  if (Controls* controls = _controls.get()) controls->Lock();
}

void Player::OnExit() {
  Freeze();
  if (Controls* controls = _controls.get()) controls->Lock();
}

void Player::OnLevelNameHiding() {
  // Calibrated before unlocking, so the first step that steers already uses the new calibration.
  GameData::Calibrate();
  if (Controls* controls = _controls.get()) controls->Unlock();
}

void Player::OnPauseMenuRequest() {
  if (engine::Rigidbody* rb = _rb.get()) {
    // Both velocities are read before Freeze, which sets the linear one to zero.
    _prePauseVelocity = rb->velocity();
    _prePauseAngularVelocity = rb->angularVelocity();
  }
  Freeze();
  if (Controls* controls = _controls.get()) controls->Lock();
}

// Hands back the motion saved by OnPauseMenuRequest, or zero if OnCalibrate came in between.
void Player::OnPauseMenuHidden() {
  if (engine::Rigidbody* rb = _rb.get()) {
    rb->SetVelocity(_prePauseVelocity);
    rb->SetAngularVelocity(_prePauseAngularVelocity);
  }
  Release();
  if (Controls* controls = _controls.get()) controls->Unlock();
}

// A persistent ball has to be destroyed explicitly; OnDestroy then stops its routines and
// unsubscribes it.
void Player::OnBackToStartScreen() { engine().Destroy(object()); }

void Player::OnLoadingEndGame() { engine().Destroy(object()); }

}  // namespace game
