/*
 * Runs the closing scene as a chain of callbacks. Start hides the captions, score and button,
 * writes the score text and lets the white screen fade out; the end of that fade calls
 * StartShowing, whose routine waits and then animates the title, and the title's callback brings
 * in the rest. Callbacks given to the white screen and the title hold an engine::Ref and test it,
 * so a step whose screen is gone does nothing.
 */
#include "game/screens/EndGameScreen.h"

#include <string>

#include "engine/platform/Engine.h"
#include "engine/scene/SceneObject.h"
#include "game/audio/AudioManager.h"
#include "game/core/GameData.h"
#include "game/screens/GameTitle.h"
#include "game/services/GamesServiceController.h"
#include "game/ui/CustomUIButton.h"
#include "game/ui/CustomUILabel.h"
#include "game/ui/WhiteScreen.h"
#include "game/ui/detail/StartScreenReturn.h"

namespace game {

ENGINE_REGISTER_COMPONENT(EndGameScreen);

void EndGameScreen::Describe(engine::Fields<EndGameScreen>& f) {
  f.Required("congratulations", &EndGameScreen::_congratulations)
      .Required("finishedLabel", &EndGameScreen::_finishedLabel)
      .Required("title", &EndGameScreen::_title)
      .Required("finalScoreLabel", &EndGameScreen::_finalScoreLabel)
      .Required("finalScoreValue", &EndGameScreen::_finalScoreValue)
      .Required("thanksLabel", &EndGameScreen::_thanksLabel)
      .Required("btnExit", &EndGameScreen::_btnExit);
}

void EndGameScreen::Awake() { object().SetName(NAME); }

void EndGameScreen::Start() {
  HideAll();
  _finalScoreValue->SetText(std::to_string(GameData::score) + "pt");
  WhiteScreen::Instance().Hide(false, 0.0f, [self = engine::Ref<EndGameScreen>(this)] {
    if (self) self->StartShowing();
  });
  _btnExit->SetClickCallback([this] { PrepareBackToStartScreen(); });
  GamesServiceController::UnlockAchievement(GameData::ACHIEVEMENT_THE_COMPLETIONIST);
  AudioManager::Instance().PlayEndGameMusic(1.0f);
}

// The title is left out: this class neither hides nor shows it, it only calls Animate.
void EndGameScreen::HideAll() {
  _congratulations->Hide(true);
  _finishedLabel->Hide(true);
  _finalScoreLabel->Hide(true);
  _finalScoreValue->Hide(true);
  _thanksLabel->Hide(true);
  _btnExit->Hide(true);
}

void EndGameScreen::StartShowing() {
  // The delays count from the same moment: captions at 0 and 1 s, the title at TITLE_DELAY, 2.5 s.
  _congratulations->Show(0.0f);
  _finishedLabel->Show(1.0f);
  _animateTitleCO = StartRoutine(AnimateTitle());
}

engine::Routine EndGameScreen::AnimateTitle() {
  co_await engine::Seconds(TITLE_DELAY);
  // The title writes itself again; the rest follows when it calls back (3.5 s later).
  _title->Animate([self = engine::Ref<EndGameScreen>(this)] {
    if (self) self->ShowTheRest();
  });
}

void EndGameScreen::ShowTheRest() {
  _finalScoreLabel->Show(0.0f);
  _finalScoreValue->Show(0.25f);
  _thanksLabel->Show(1.0f);
  // With EXIT_DELAY at 1.25 s the button comes 0.25 s after the thank-you line.
  _btnExit->Show(EXIT_DELAY, false);
}

void EndGameScreen::PrepareBackToStartScreen() {
  _btnExit->SetInteractable(false);
  WhiteScreen::Instance().Show([self = engine::Ref<EndGameScreen>(this)] {
    if (self) self->BackToStartScreen();
  }, 0.0f);
}

void EndGameScreen::BackToStartScreen() { detail::ReturnToStartScreen(engine()); }

}  // namespace game
