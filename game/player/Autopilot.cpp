/*
 * Plays the game unattended. Each frame it taps whichever menu or result buttons are ready, then,
 * while steering is on, turns the ball's position and velocity into a simulated accelerometer
 * reading that pushes it towards the current waypoint. Advance walks an index along the route and
 * through the waits at each point. Event handlers switch steering on and off, and a lost life asks
 * for a new waypoint to resume from. The reading is set flat before the steering work, so an early
 * return from there leaves the device level. SceneLoaded resets what belongs to one scene.
 */
#include "game/player/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Engine.h"
#include "game/core/EventManager.h"
#include "game/core/TimeController.h"
#include "game/player/AutopilotRoute.h"
#include "game/player/TiltRule.h"
#include "game/player/Player.h"
#include "game/screens/EndGameScreen.h"
#include "game/screens/EndLevelScreen.h"
#include "game/screens/StartScreen.h"
#include "game/ui/CustomUIButton.h"
#include "game/ui/Tutorial.h"
#include "engine/ui/UiSystem.h"

namespace game {

namespace {
constexpr float kGain = 4.0f;          // 1/s: how hard a speed error is corrected
constexpr float kBrake = 7.0f;         // units/s^2 planned when arriving at rest
constexpr float kMaxTilt = 0.6f;       // g
constexpr float kHoldRadius = 0.25f;   // a stop closer than this counts as held

// Logs "Autopilot: pressed <what><name>" from a line on the stack: a press in play allocates nothing.
void LogPressed(const char* what, const std::string& name) {
  char line[160];
  // snprintf cuts a long name to fit the buffer rather than running past it.
  std::snprintf(line, sizeof line, "Autopilot: pressed %s%s", what, name.c_str());
  engine::LogInfo(line);
}
}  // namespace

Autopilot::Autopilot() {
  auto& bus = EventManager::Instance();
  bus.OnLevelNameHiding.Add(this, &Autopilot::OnLevelNameHiding);
  bus.OnPlayerLifeLost.Add(this, &Autopilot::OnPlayerLifeLost);
  bus.OnExit.Add(this, &Autopilot::OnExit);
  bus.OnGameOver.Add(this, &Autopilot::OnGameOver);
}

Autopilot::~Autopilot() {
  auto& bus = EventManager::Instance();
  bus.OnLevelNameHiding.Remove(this, &Autopilot::OnLevelNameHiding);
  bus.OnPlayerLifeLost.Remove(this, &Autopilot::OnPlayerLifeLost);
  bus.OnExit.Remove(this, &Autopilot::OnExit);
  bus.OnGameOver.Remove(this, &Autopilot::OnGameOver);
}

// Steering begins after the controls calibrate (they read this device at that moment, so it is flat then).
void Autopilot::OnLevelNameHiding() { _steering = true; }
// Only leaves a request; BeginFrame picks the waypoint once the ball's body is no longer
// kinematic.
void Autopilot::OnPlayerLifeLost() { _relocate = true; }
void Autopilot::OnExit() { _steering = false; }
void Autopilot::OnGameOver(GameData::GAME_OVER_REASON) { _steering = false; }

void Autopilot::SceneLoaded(engine::Scene& engine) {
  // The start screen comes only with its scene: look for it once here rather than every frame.
  _startScreen.Reset();
  for (const auto& o : engine.objects())
    if (StartScreen* screen = o->GetComponent<StartScreen>()) { _startScreen = screen; break; }
  // Dropped so that BeginFrame looks up the new scene's route; the index and phase start over with
  // it, as they mean nothing on another route.
  _route.Reset();
  _index = 0;
  _phase = Phase::Travel;
  _steering = false;
  _relocate = false;
  _reading = FLAT;
}

engine::Vec3 Autopilot::ReadingForForce(const engine::Vec2& force, const engine::Mat4& calibration) {
  return TiltRule::Active().ReadingFor(force, calibration, kMaxTilt);
}

// A small state machine: arrive, wait for the step value, then wait out the seconds. The cases
// fall through, so a point without waits is passed in one call, but a call moves on by one
// waypoint at most. Once a wait has begun the distance is not tested again, so drifting out of the
// radius does not undo the arrival.
void Autopilot::Advance(engine::Scene& engine, const engine::Vec3& ball) {
  const auto& points = _route->waypoints();
  if (_index >= points.size()) return;
  const AutopilotRoute::Waypoint& w = points[_index];
  // Height is left out, because tilting can only steer in x and z.
  const float distance = glm::length(engine::Vec2(w.at.x - ball.x, w.at.z - ball.z));
  switch (_phase) {
    case Phase::Travel:
      if (distance > w.radius) return;
      _phase = Phase::WaitStep;
      [[fallthrough]];
    case Phase::WaitStep:
      if (w.waitStep >= 0.0f && TimeController::Instance().timeStep() != w.waitStep) return;
      _phase = Phase::WaitSeconds;
      // Set once, on leaving WaitStep. Later calls enter at WaitSeconds directly, so the deadline
      // is not pushed back each frame.
      _holdUntil = engine.time().time + w.waitSeconds;
      [[fallthrough]];
    case Phase::WaitSeconds:
      if (engine.time().time < _holdUntil) return;
      // The index stays on the last waypoint instead of running past the end, so BeginFrame can
      // index the list with it and the ball keeps holding that point.
      if (_index + 1 < points.size()) ++_index;
      _phase = Phase::Travel;
      return;
  }
}

void Autopilot::PressContinue(engine::Scene& engine) {
  engine::SceneObject* object = engine.Find(EndLevelScreen::NAME);
  const EndLevelScreen* screen = object ? object->GetComponent<EndLevelScreen>() : nullptr;
  engine::ui::UiSystem* ui = engine.system<engine::ui::UiSystem>();
  // The state test keeps taps off the button while the end-of-level screen is in its other states.
  if (!screen || !ui || screen->state() != EndLevelScreen::State::Results) return;
  if (ui->TapButton(screen->btnContinue().button())) engine::LogInfo("Autopilot: pressed Continue");
}

void Autopilot::PressExit(engine::Scene& engine) {
  engine::SceneObject* object = engine.Find(EndGameScreen::NAME);
  const EndGameScreen* screen = object ? object->GetComponent<EndGameScreen>() : nullptr;
  engine::ui::UiSystem* ui = engine.system<engine::ui::UiSystem>();
  if (!screen || !ui || !screen->btnExit().interactable()) return;
  if (ui->TapButton(screen->btnExit().button())) engine::LogInfo("Autopilot: pressed Exit");
}

bool Autopilot::PressTutorial(engine::Scene& engine) {
  engine::SceneObject* object = engine.Find(Tutorial::NAME);
  const Tutorial* tutorial = object ? object->GetComponent<Tutorial>() : nullptr;
  engine::ui::UiSystem* ui = engine.system<engine::ui::UiSystem>();
  if (!tutorial) return false;
  // An open tutorial counts as open even when there is no UI system to tap it with, so steering
  // stays held back.
  if (!ui) return true;
  // Both buttons are tried every frame, calibrate first; only a tap that TapButton reports as
  // taken is logged.
  for (const CustomUIButton* button : {&tutorial->btnCalibrate(), &tutorial->btnExit()})
    if (ui->TapButton(button->button())) LogPressed("the tutorial's ", button->object().name());
  return true;
}

void Autopilot::PressStartScreenMenu(engine::Scene& engine) {
  // Empty in scenes without a start screen, which ends the call at once.
  const StartScreen* screen = _startScreen.get();
  engine::ui::UiSystem* ui = engine.system<engine::ui::UiSystem>();
  if (!screen || !ui) return;
  CustomUIButton* press = nullptr;
  if (screen->state() == StartScreen::State::Confirmation) {
    press = &screen->btnConfirmNewGame();
  } else if (screen->state() == StartScreen::State::Menu) {
    // Continue is shown before New Game: once New Game takes taps, Continue's state is settled.
    if (!screen->btnNewGame().interactable()) return;
    press = screen->btnContinue().interactable() ? &screen->btnContinue() : &screen->btnNewGame();
  }
  if (press && ui->TapButton(press->button())) LogPressed("", press->object().name());
}

void Autopilot::BeginFrame(engine::Scene& engine) {
  PressStartScreenMenu(engine);
  PressContinue(engine);
  PressExit(engine);
  _reading = FLAT;
  if (PressTutorial(engine)) return;
  // The search repeats each frame until a route turns up, then the reference is kept until the
  // next scene load.
  if (!_route) {
    for (const auto& o : engine.objects())
      if (auto* r = o->GetComponent<AutopilotRoute>()) { _route = r; break; }
  }
  engine::SceneObject* player = engine.Find(Player::NAME);
  engine::Rigidbody* rb = player ? player->GetComponent<engine::Rigidbody>() : nullptr;
  if (!_route || !rb || _route->waypoints().empty()) return;
  const engine::Vec3 ball = player->transform().position();
  const auto& points = _route->waypoints();

  // The request stays pending for as long as the body is kinematic.
  if (_relocate && !rb->isKinematic()) {
    // Back at a respawn area: go on from the waypoint nearest to it among those already passed.
    std::size_t best = 0;
    float bestDistance = 1e30f;
    // Stopping at the current index keeps the ball from skipping ahead to a point that is close by
    // but not yet reached. With the current index at 2 and distances of 9, 2 and 5, waypoint 1 is
    // chosen; on a tie the earlier one wins. Height counts here, unlike in Advance.
    for (std::size_t i = 0; i <= _index && i < points.size(); ++i) {
      const float d = glm::length(points[i].at - ball);
      if (d < bestDistance) { bestDistance = d; best = i; }
    }
    _index = best;
    _phase = Phase::Travel;
    _relocate = false;
  }
  // With the game's time scale at zero, the device stays flat and no wait or waypoint advances.
  if (!_steering || GameData::gameTimeScale == 0.0f) return;

  Advance(engine, ball);
  // Read after Advance, which may have changed the index, so the speed and direction below belong
  // to the new target.
  const AutopilotRoute::Waypoint& w = points[_index];
  const bool last = _index + 1 == points.size();
  const engine::Vec2 to(w.at.x - ball.x, w.at.z - ball.z);
  const float distance = glm::length(to);
  float speed = w.speed;
  // The fastest speed that can still be braked to rest in the distance left is sqrt(2 * 7 *
  // distance): about 3.7 units/s from 1 unit away. A top speed of 6 therefore starts to drop about
  // 2.6 units out. Waiting at a point also counts as stopping, so the ball is drawn back if it
  // drifts.
  if (w.stop || last || _phase != Phase::Travel)
    speed = distance < kHoldRadius ? 0.0f : std::min(speed, std::sqrt(2.0f * kBrake * distance));
  // Practically on the point there is no meaningful direction, and dividing by the distance could
  // blow up.
  const engine::Vec2 direction = distance > 1e-4f ? to / distance : engine::Vec2(0.0f);
  const engine::Vec3 v = rb->velocity();
  const engine::Vec2 velocity(v.x, v.z);
  // Correct the speed error and make up for the ball's drag.
  engine::Vec2 accel = (direction * speed - velocity) * kGain + velocity * rb->drag();
  // Force is mass times acceleration: a ball at rest that should do 6 units/s asks for 6 * 4 = 24
  // units/s^2. Mass and drag are read from the body every frame because they can change during
  // play, as in Controls::SetOnRamp.
  _reading = ReadingForForce(accel * rb->mass(), GameData::controlsBaseMatrix());
}

}  // namespace game
