#pragma once
// The persistent orthographic camera that follows the ball at a fixed offset, zooms smoothly (zoom
// areas, a lost life, game over) and switches the level's weather particles.
//
// Content fields (the template "MainCamera" sets them): camera (the Camera whose size is zoomed),
// worldRain, worldRainPS, screenRain, screenRainPS, worldDust, worldDustPS (the weather objects and
// their particle emitters), hudBand (height of the interface band at the top of the safe area, in
// interface units [0]). The offset from the ball is the object's local position as authored, raised
// along the view's up so that the ball sits in the middle of the part of the safe area below the band.
// A weather volume smaller than the view (a wide screen, a large size) is stretched to cover it.
#include "engine/assets/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/GameData.h"

namespace game {

class MainCamera : public engine::Component {
 public:
  static constexpr const char* NAME = "MainCamera";
  static constexpr float ZOOM_SPEED = 1.0f;
  static constexpr float FOLLOW_FRACTION = 0.15f;  // of the remaining distance, per physics step
  static constexpr float GAME_OVER_SIZE = 5.0f;
  static constexpr float COVER_MARGIN = 1.15f;  // weather volumes reach this much past the view

  static void Describe(engine::Fields<MainCamera>& f);

  // Level start: places the camera at the ball, sets the level's size and weather. A running zoom
  // goes on.
  void Reset(float startSize);

  engine::Camera* camera() const { return _camera.get(); }
  const engine::Vec3& startPosition() const { return _startPosition; }
  // Where the camera goes relative to the ball at the current size and screen: the authored offset plus
  // the lift that frames the ball below the interface band (none without an interface).
  engine::Vec3 followOffset() const;
  float startSize() const { return _startSize; }
  bool zooming() const { return _zoomCO.running(); }

  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  void FixedUpdate() override;

  void OnZoomAreaEnter(float zoomValue);
  void OnZoomAreaExit();
  void OnBackToStartScreen();
  void OnLoadingEndGame();
  void OnPlayerLifeLost();
  void OnGameOver(GameData::GAME_OVER_REASON gameOverReason);

 private:
  engine::Routine Zoom(float finalZoomValue);
  void StartZoom(float finalZoomValue);
  engine::SceneObject* Player();
  void FitWeather();
  static void SetWeatherPart(engine::SceneObject* part, engine::ParticleEmitter* ps, bool on);

  engine::Ref<engine::Camera> _camera;
  engine::Ref<engine::SceneObject> _worldRain;
  engine::Ref<engine::ParticleEmitter> _worldRainPS;
  engine::Ref<engine::SceneObject> _screenRain;
  engine::Ref<engine::ParticleEmitter> _screenRainPS;
  engine::Ref<engine::SceneObject> _worldDust;
  engine::Ref<engine::ParticleEmitter> _worldDustPS;
  // The ball's object, found by name; only its position is followed.
  engine::Ref<engine::SceneObject> _player;
  engine::Vec3 _startPosition{0.0f};
  engine::RoutineHandle _zoomCO;
  float _startSize = 0.0f;
  float _hudBand = 0.0f;
};

}  // namespace game
