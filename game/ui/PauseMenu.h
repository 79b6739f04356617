#pragma once
// The menu the HUD's pause button opens during a level. It stops the game (the game time scale goes to 0, not
// the engine's, so the widgets keep animating), fades the music out and shows the level's name above five
// buttons: resume, restart the level, calibrate the tilt, rate the game in the store, back to the start screen;
// beside the last one a gear opens the settings screen above the menu, which stays open behind it.
// Resume fades everything out again; the game stays stopped until the background has gone, 1.6 s after the tap.
//
// One persistent object for all levels: the level bootstrap finds "PauseMenu" or instantiates "UI/PauseMenu"
// and calls HideAll at every level start. Everything else comes from OnPauseMenuRequest and the buttons. On
// desktop, the pause key, Escape or a controller's Start button presses resume (when it takes taps) like a tap.
//
// Content fields (object paths inside the template, all required):
//   canvas                      Canvas           holds the whole menu; enabled only while the menu is up
//   background                  CustomUIImage    the full-screen backdrop
//   levelName                   CustomUILabel    the current level's name
//   btnResume, btnRestart, btnCalibrate,
//   btnRate, btnStartScreen     CustomUIButton   the five buttons, top to bottom
//   btnSettings                 CustomUIButtonIcon  the gear, shown and hidden with the last button
//   doneLabel                   CustomUILabel    shown for a second after a calibration
#include <array>

#include "engine/assets/ComponentRegistry.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine::ui {
class Canvas;
}

namespace game {

class CustomUIButton;
class CustomUIButtonIcon;
class CustomUIImage;
class CustomUILabel;

class PauseMenu : public engine::Component {
 public:
  static constexpr const char* NAME = "PauseMenu";
  static constexpr const char* TEMPLATE = "UI/PauseMenu";
  static constexpr float STAGGER = 0.1f;              // between one widget's show (or hide) and the next one's
  static constexpr float MUSIC_CHANGE_SPEED = 1.0f;   // seconds of the music's fade out and back in
  static constexpr float DONE_LABEL_DURATION = 1.0f;

  static void Describe(engine::Fields<PauseMenu>& f);

  // Hides every widget at once and disables the canvas. Called at every level start.
  void HideAll();

  // --- Bus handlers -------------------------------------------------------------------------------------------
  // Opens the menu: music fades out and pauses, the game stops, the widgets show one after another; each button
  // takes taps once its own delay has passed.
  void Show();
  void OnBackToStartScreen();
  void OnLoadingEndGame();

  // --- Button callbacks ---------------------------------------------------------------------------------------
  // Resume: music back, the widgets hide one after another; the game goes on when the background has gone.
  void Hide();
  // The current pose becomes the neutral tilt; "done" shows for a second, during which calibrate is off.
  void Calibrate();
  // Restart and back to the start screen leave through the white screen; every button is off from the tap.
  void PrepareRestartLevel();
  void PrepareBackToStartScreen();
  // Opens the store page in the system's browser; the menu stays open.
  void GoToRatePage();
  // Opens the settings screen over the menu; the game stays paused.
  void OpenSettings();

  // --- State, for the run's report and tests ------------------------------------------------------------------
  // The menu is up (opening, open or closing).
  bool visible() const;
  engine::ui::Canvas& canvas() const { return *_canvas; }
  CustomUIImage& background() const { return *_background; }
  CustomUILabel& levelName() const { return *_levelName; }
  CustomUILabel& doneLabel() const { return *_doneLabel; }
  CustomUIButton& btnResume() const { return *_btnResume; }
  CustomUIButton& btnRestart() const { return *_btnRestart; }
  CustomUIButton& btnCalibrate() const { return *_btnCalibrate; }
  CustomUIButton& btnRate() const { return *_btnRate; }
  CustomUIButton& btnStartScreen() const { return *_btnStartScreen; }
  CustomUIButtonIcon& btnSettings() const { return *_btnSettings; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // The background's hide callback: the game goes on.
  void OnHidden();
  engine::Routine HideDoneLabel();
  void RestartLevel();
  void BackToStartScreen();
  // The five buttons, top to bottom (the order of their staggered shows and hides).
  std::array<CustomUIButton*, 5> Buttons() const;
  void SetButtonsInteractable(bool interactable);
  // The first content field left unset, or nullptr when every reference is there.
  const char* MissingReference() const;

  engine::Ref<engine::ui::Canvas> _canvas;
  engine::Ref<CustomUIImage> _background;
  engine::Ref<CustomUILabel> _levelName;
  engine::Ref<CustomUIButton> _btnResume;
  engine::Ref<CustomUIButton> _btnRestart;
  engine::Ref<CustomUIButton> _btnCalibrate;
  engine::Ref<CustomUILabel> _doneLabel;
  engine::Ref<CustomUIButton> _btnRate;
  engine::Ref<CustomUIButton> _btnStartScreen;
  engine::Ref<CustomUIButtonIcon> _btnSettings;

  engine::RoutineHandle _hideDoneLabelCO;
  bool _ready = false;  // every reference was there when created: the menu works
  bool _open = false;   // from Show until resume, restart or back to start: its buttons may take taps
};

}  // namespace game
