/*
 * Keeps an orthographic camera on the ball, animates its size and fits the weather volumes to the
 * view. Physics steps pull the camera toward the ball plus followOffset, while frame updates
 * stretch the weather boxes to the current view, so they keep up with a running zoom. Zooms are
 * started by EventManager signals and share one routine handle, so a new one replaces the one in
 * progress. Reset has to come before the zoom events, because they work out their sizes from the
 * start size it stores.
 */
#include "game/player/MainCamera.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Easing.h"
#include "game/core/EventManager.h"

namespace game {

ENGINE_REGISTER_COMPONENT(MainCamera);

void MainCamera::Describe(engine::Fields<MainCamera>& f) {
  f.Field("camera", &MainCamera::_camera);
  f.Field("worldRain", &MainCamera::_worldRain);
  f.Field("worldRainPS", &MainCamera::_worldRainPS);
  f.Field("screenRain", &MainCamera::_screenRain);
  f.Field("screenRainPS", &MainCamera::_screenRainPS);
  f.Field("worldDust", &MainCamera::_worldDust);
  f.Field("worldDustPS", &MainCamera::_worldDustPS);
  f.Field("hudBand", &MainCamera::_hudBand);
}

void MainCamera::Awake() {
  object().SetName(NAME);
  object().SetPersistent();
  if (!_camera) _camera = object().GetComponent<engine::Camera>();
  _player = engine().Find("Player");
  // Read before anything moves the object: this is the authored offset from the ball, and Reset
  // and FixedUpdate overwrite the position afterwards.
  _startPosition = transform().localPosition();
  EventManager& events = EventManager::Instance();
  events.OnZoomAreaEnter.Add(this, &MainCamera::OnZoomAreaEnter);
  events.OnZoomAreaExit.Add(this, &MainCamera::OnZoomAreaExit);
  events.OnBackToStartScreen.Add(this, &MainCamera::OnBackToStartScreen);
  events.OnLoadingEndGame.Add(this, &MainCamera::OnLoadingEndGame);
  events.OnPlayerLifeLost.Add(this, &MainCamera::OnPlayerLifeLost);
  events.OnGameOver.Add(this, &MainCamera::OnGameOver);
}

// Mirrors the list in Awake: a signal added there must be removed here, or the event manager keeps
// a handler of a destroyed component.
void MainCamera::OnDestroy() {
  EventManager& events = EventManager::Instance();
  events.OnZoomAreaEnter.Remove(this, &MainCamera::OnZoomAreaEnter);
  events.OnZoomAreaExit.Remove(this, &MainCamera::OnZoomAreaExit);
  events.OnBackToStartScreen.Remove(this, &MainCamera::OnBackToStartScreen);
  events.OnLoadingEndGame.Remove(this, &MainCamera::OnLoadingEndGame);
  events.OnPlayerLifeLost.Remove(this, &MainCamera::OnPlayerLifeLost);
  events.OnGameOver.Remove(this, &MainCamera::OnGameOver);
}

engine::SceneObject* MainCamera::Player() {
  // The ball is created before the camera; look again in case it was not there yet.
  if (!_player) _player = engine().Find("Player");
  return _player.get();
}

engine::Vec3 MainCamera::followOffset() const {
  const engine::ui::UiSystem* ui = engine().system<engine::ui::UiSystem>();
  if (!_camera || !ui || _hudBand <= 0.0f) return _startPosition;
  // In pixels from the top: the band hangs from the safe area's top; the free part runs from its
  // bottom edge to the safe area's bottom.
  const engine::Screen& screen = ui->screen();
  if (screen.size.y <= 0.0f) return _startPosition;
  const float bandBottom = screen.safeAreaMin.y + _hudBand * ui->canvasScale();
  const float freeMiddle = 0.5f * (bandBottom + screen.safeAreaMax.y);
  // With a screen 1000 pixels high, all of it safe area, and the band's bottom at 200, the free
  // middle is 600 and this gives 0.1.
  const float belowCentre = freeMiddle / screen.size.y - 0.5f;  // fraction of the screen's height
  const engine::Vec2 half = _camera->View().HalfExtents(_camera->aspect());
  // The fraction becomes world units: 0.1 with a half height of 5 is a lift of 1. Raising the
  // camera makes the ball appear lower on the screen.
  return _startPosition + transform().up() * (belowCentre * 2.0f * half.y);
}

// Switching on activates the object before its emitter plays, and switching off goes in reverse.
// Either pointer may be null; the other is still handled.
void MainCamera::SetWeatherPart(engine::SceneObject* part, engine::ParticleEmitter* ps, bool on) {
  if (on) {
    if (part) part->SetActive(true);
    if (ps) ps->Play();
  } else {
    if (ps) ps->Stop();
    if (part) part->SetActive(false);
  }
}

void MainCamera::Reset(float startSize) {
  _startSize = startSize;
  // Set before the position below, because followOffset scales its lift with the view's current
  // size.
  if (_camera) _camera->SetOrthographicSize(_startSize);
  if (engine::SceneObject* player = Player()) {
    // Jumps straight to the target; FixedUpdate alone would glide there from wherever the last
    // level ended.
    transform().SetPosition(player->transform().position() + followOffset());
  } else {
    engine::LogWarning("MainCamera: no object named Player to follow");
  }

  const LevelVO::WEATHER weather = GameData::currentLevelVO ? GameData::currentLevelVO->weather() : LevelVO::WEATHER::CLEAR;
  const bool rain = weather == LevelVO::WEATHER::RAIN;
  const bool dust = weather == LevelVO::WEATHER::DUST;
  // The parts that do not match are switched off too, so nothing carries over from the previous
  // level.
  SetWeatherPart(_worldRain.get(), _worldRainPS.get(), rain);
  SetWeatherPart(_screenRain.get(), _screenRainPS.get(), rain);
  SetWeatherPart(_worldDust.get(), _worldDustPS.get(), dust);
}

void MainCamera::Update() { FitWeather(); }

void MainCamera::FitWeather() {
  if (!_camera) return;
  const engine::OrthoCamera view = _camera->View();
  const engine::Vec2 seen = view.HalfExtents(_camera->aspect()) * 2.0f;
  // Up the screen is partly along the ground: a pitched view sees more ground than its height.
  const engine::Vec3 up = view.Up();
  // The horizontal part of the up vector tells how steeply the view is pitched: at 0.5, a view 10
  // high sees 20 along the ground. The floor of 0.2 limits this to five times the height when the
  // view is nearly level.
  const float ground = seen.y / std::max(0.2f, std::sqrt(up.x * up.x + up.z * up.z));
  // Only ever stretches: an extent of 20 over a box of 10 gives 2.3, while 8 over 10 would give
  // 0.92 and stays 1. A box without size keeps scale 1.
  auto cover = [](float extent, float box) { return box > 0.0f ? std::max(1.0f, extent * COVER_MARGIN / box) : 1.0f; };
  // The world volumes stand upright, their z along the ground; the lens volume lies in the view plane.
  const std::pair<engine::SceneObject*, engine::ParticleEmitter*> worldParts[] = {
      {_worldRain.get(), _worldRainPS.get()}, {_worldDust.get(), _worldDustPS.get()}};
  for (auto [part, ps] : worldParts) {
    if (!part || !ps) continue;
    const engine::Vec3& box = ps->settings().shape.boxSize;
    part->transform().SetLocalScale({cover(seen.x, box.x), 1.0f, cover(ground, box.z)});
  }
  if (_screenRain && _screenRainPS) {
    const engine::Vec3& box = _screenRainPS->settings().shape.boxSize;
    _screenRain->transform().SetLocalScale({cover(seen.x, box.x), cover(seen.y, box.y), 1.0f});
  }
}

void MainCamera::FixedUpdate() {
  // Only the following stops at game over; the zoom runs in its own routine and goes on.
  if (GameData::gameOver) return;
  engine::SceneObject* player = Player();
  if (!player) return;
  const engine::Vec3 target = player->transform().position() + followOffset();
  // A gap of 10 closes by 1.5, then by 1.275, so the camera slows as it nears the ball. The target
  // is worked out anew each step because the offset changes with the zoom.
  transform().SetPosition(glm::mix(transform().position(), target, FOLLOW_FRACTION));
}

void MainCamera::StartZoom(float finalZoomValue) {
  // Two zooms at once would both write the size; the new one sets out from the size the old one
  // had reached.
  StopRoutine(_zoomCO);
  _zoomCO = StartRoutine(Zoom(finalZoomValue));
}

engine::Routine MainCamera::Zoom(float finalZoomValue) {
  float t = 0.0f;
  const float start = _camera ? _camera->orthographicSize() : 0.0f;
  const float end = finalZoomValue;
  while (t < 1.0f) {
    if (_camera) _camera->SetOrthographicSize(Easing::EaseInOutExpo(start, end, t));
    t += engine().time().deltaTime * ZOOM_SPEED;
    co_await engine::NextFrame();
  }
  // No final assignment: the size stays at the last value computed below t = 1.
}

// Measured from the start size, not the current one, so successive areas do not add up: start size
// 8 and value 3 give 5, a closer view.
void MainCamera::OnZoomAreaEnter(float zoomValue) { StartZoom(_startSize - zoomValue); }
void MainCamera::OnZoomAreaExit() { StartZoom(_startSize); }
void MainCamera::OnPlayerLifeLost() { StartZoom(_startSize); }
void MainCamera::OnGameOver(GameData::GAME_OVER_REASON) { StartZoom(GAME_OVER_SIZE); }
// The object is persistent, so it has to be destroyed explicitly when the game leaves the levels.
void MainCamera::OnBackToStartScreen() { engine().Destroy(object()); }
void MainCamera::OnLoadingEndGame() { engine().Destroy(object()); }

}  // namespace game
