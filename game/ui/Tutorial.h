#pragma once
// The two-step overlay of the tutorial level. While it is open the ball is held still and the clock waits: it
// raises OnTutorialStart before its first frame and OnTutorialEnd once it has closed. The background fades in
// 2 s after the start; the first step asks for a comfortable grip and a tap on calibrate, the second explains
// tilting and offers the exit. The exit fades everything out, and 1.5 s after its tap the ball is released and
// the overlay's object is destroyed. Keyboard and controller reach its buttons through its canvas.
//
// The HUD listens for OnTutorialEnd only once the level's name has hidden; a tutorial that closes before then
// holds its end back until the HUD listens, so the clock never misses its start.
//
// Content fields (object paths inside the template, all required):
//   background               CustomUIImage    the full-screen backdrop
//   calibrateMessage,
//   calibrateMessageBottom   CustomUILabel    the first step's two texts
//   btnCalibrate             CustomUIButton   the current pose becomes the neutral tilt
//   tiltMessage              CustomUILabel    the second step's text
//   btnExit                  CustomUIButton   closes the tutorial
#include "engine/assets/ComponentRegistry.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class CustomUIButton;
class CustomUIImage;
class CustomUILabel;

class Tutorial : public engine::Component {
 public:
  static constexpr const char* NAME = "Tutorial";
  static constexpr const char* TEMPLATE = "UI/Tutorial";
  static constexpr float MUSIC_VOLUME = 0.25f;  // the music dips to a quarter while the tutorial is open
  static constexpr float MUSIC_CHANGE_SPEED = 1.0f;
  static constexpr float BACKGROUND_SHOW_DELAY = 2.0f;

  static void Describe(engine::Fields<Tutorial>& f);

  // --- Button callbacks ---------------------------------------------------------------------------------------
  // The current pose becomes the neutral tilt (no OnCalibrate: the ball is not playing yet); on to the tilt step.
  void Calibrate();
  // Music back up, everything fades out; the tutorial ends when the background has gone.
  void Exit();

  // --- State, for tests and the autopilot --------------------------------------------------------------------
  CustomUIImage& background() const { return *_background; }
  CustomUILabel& calibrateMessage() const { return *_calibrateMessage; }
  CustomUILabel& calibrateMessageBottom() const { return *_calibrateMessageBottom; }
  CustomUIButton& btnCalibrate() const { return *_btnCalibrate; }
  CustomUILabel& tiltMessage() const { return *_tiltMessage; }
  CustomUIButton& btnExit() const { return *_btnExit; }

  void Start() override;

 private:
  void HideAll();
  void Show();
  void ShowCalibrate();
  void ShowTilt();
  // The background's hide callback: ends the tutorial as soon as the HUD listens for it.
  void OnTutorialComplete();
  engine::Routine EndWhenHudListens();
  bool HudListening() const;

  engine::Ref<CustomUIImage> _background;
  engine::Ref<CustomUILabel> _calibrateMessage;
  engine::Ref<CustomUILabel> _calibrateMessageBottom;
  engine::Ref<CustomUIButton> _btnCalibrate;
  engine::Ref<CustomUILabel> _tiltMessage;
  engine::Ref<CustomUIButton> _btnExit;

  engine::RoutineHandle _endCO;
};

}  // namespace game
