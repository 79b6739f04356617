#pragma once
// The closing scene after the last level ("EndGame"). The white screen fades out, a congratulation and a second
// caption appear, the title writes itself again, and the final score ("254300pt"), a thank-you line and the exit
// button follow, over the end-game music. Opening it unlocks the completionist achievement. Exit fades to white
// and goes back to the start screen; it takes one tap only. The fireworks are EndGameScreenParticleSystems of the
// same scene.
//
// Content fields (object paths in the scene, all required):
//   congratulations, finishedLabel   CustomUILabel   the two first captions
//   title                            GameTitle       the animated title (nine letters)
//   finalScoreLabel, finalScoreValue CustomUILabel   the score's caption and the score, written here
//   thanksLabel                      CustomUILabel   the closing line
//   btnExit                          CustomUIButton  back to the start screen
#include "engine/assets/ComponentRegistry.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class CustomUIButton;
class CustomUILabel;
class GameTitle;

class EndGameScreen : public engine::Component {
 public:
  static constexpr const char* SCENE = "EndGame";
  static constexpr const char* NAME = "EndGame";  // the screen's object, found by the autopilot and the report
  static constexpr float TITLE_DELAY = 2.5f;     // from the captions to the title
  static constexpr float EXIT_DELAY = 1.25f;     // from the score to the exit button

  static void Describe(engine::Fields<EndGameScreen>& f);

  // --- State, for the autopilot, the report and tests ----------------------------------------------------------
  CustomUIButton& btnExit() const { return *_btnExit; }
  CustomUILabel& finalScoreValue() const { return *_finalScoreValue; }

  void Awake() override;
  void Start() override;

 private:
  void HideAll();
  // The white screen has faded out.
  void StartShowing();
  engine::Routine AnimateTitle();
  void ShowTheRest();
  // Exit pressed: off at once, so a second tap cannot start a second return.
  void PrepareBackToStartScreen();
  // The screen is white.
  void BackToStartScreen();

  engine::Ref<CustomUILabel> _congratulations;
  engine::Ref<CustomUILabel> _finishedLabel;
  engine::Ref<GameTitle> _title;
  engine::Ref<CustomUILabel> _finalScoreLabel;
  engine::Ref<CustomUILabel> _finalScoreValue;
  engine::Ref<CustomUILabel> _thanksLabel;
  engine::Ref<CustomUIButton> _btnExit;

  engine::RoutineHandle _animateTitleCO;
};

}  // namespace game
