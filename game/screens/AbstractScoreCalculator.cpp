/*
 * Animates a results row and counts its bonus into the shared GameData::score, all in routines
 * that advance once a frame. CountRoutine starts the focus animation as a routine of its own, so
 * the row lights up while the numbers run. It then waits, starts the dimming and calls back, which
 * lets the caller go on to the next row. Skip cuts all of this short.
 */
#include "game/screens/AbstractScoreCalculator.h"

#include "engine/platform/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioManager.h"
#include "game/core/CounterMath.h"
#include "game/core/Easing.h"
#include "game/core/EventManager.h"
#include "game/core/GameData.h"
#include "game/ui/Rgba8.h"

namespace game {

namespace {
// CountRoutine starts the loop and Skip may have to stop it, so both must use this same name.
constexpr const char* LOOP_SOUND = "calculator-loopable";
constexpr const char* END_SOUND = "calculator-end";
const engine::Vec3 FOCUSED_SCALE(1.2f, 1.2f, 1.0f);
const engine::Vec3 NORMAL_SCALE(1.0f);
}  // namespace

// The three looks of each text share one RGB value and differ only in alpha (50, 255 and 0), so
// changing the look changes opacity and not hue.
AbstractScoreCalculator::AbstractScoreCalculator()
    : LABEL_UNFOCUSED_COLOR(Rgba8(255, 255, 255, 50)),
      LABEL_FOCUSED_COLOR(Rgba8(255, 255, 255, 255)),
      LABEL_HIDDEN_COLOR(Rgba8(255, 255, 255, 0)),
      VALUE_UNFOCUSED_COLOR(Rgba8(255, 178, 112, 50)),
      VALUE_FOCUSED_COLOR(Rgba8(255, 178, 112, 255)),
      VALUE_HIDDEN_COLOR(Rgba8(255, 178, 112, 0)) {}

void AbstractScoreCalculator::Skip() {
  // A stopped CountRoutine never gets to its own StopLoop, so the sound has to be ended here. The
  // score stays as the last frame wrote it.
  AudioManager::Instance().StopLoop(LOOP_SOUND);
  StopAllRoutines();
}

void AbstractScoreCalculator::ShowUnfocused(float delay) {
  StartRoutine(Animate(delay, LABEL_UNFOCUSED_COLOR, VALUE_UNFOCUSED_COLOR, NORMAL_SCALE));
}

void AbstractScoreCalculator::Focus() {
  // No wait before a focus: the counting starts in the same frame.
  StartRoutine(Animate(-1.0f, LABEL_FOCUSED_COLOR, VALUE_FOCUSED_COLOR, FOCUSED_SCALE));
}

void AbstractScoreCalculator::Hide(bool immediate) {
  if (immediate) {
    _label->SetColor(LABEL_HIDDEN_COLOR);
    _value->SetColor(VALUE_HIDDEN_COLOR);
    return;
  }
  StartRoutine(Animate(-1.0f, LABEL_HIDDEN_COLOR, VALUE_HIDDEN_COLOR, NORMAL_SCALE));
}

void AbstractScoreCalculator::Calculate(Callback callback, float stayDelay) {
  StartRoutine(_Calculate(std::move(callback), stayDelay));
}

// The callback is taken by value so that it lives in the routine's frame across the waits.
engine::Routine AbstractScoreCalculator::_Calculate(Callback callback, float stayDelay) {
  (void)callback;
  (void)stayDelay;
  // This co_await is also what makes the function a coroutine.
  co_await engine::NextFrame();
}

// `delay` below 0: start at once; otherwise wait that long first (a delay of 0 still waits a frame).
engine::Routine AbstractScoreCalculator::Animate(float delay, engine::Color labelTo, engine::Color valueTo,
                                                 engine::Vec3 scaleTo) {
  if (delay >= 0.0f) co_await engine::Seconds(delay);
  // The starting look is read after the wait, so the easing sets out from what the row shows at
  // that moment. With SPEED at 0.5, a frame of 1/60 s moves t by 1/30, about 30 steps in all.
  const engine::Color labelFrom = _label->color();
  const engine::Color valueFrom = _value->color();
  const engine::Vec3 scaleFrom = transform().localScale();
  // Ends once t reaches 1 without a last step: ease-out-expo is within a fraction of a percent of the target.
  for (float t = 0.0f; t < 1.0f; t += engine().time().deltaTime / SPEED) {
    _label->SetColor(Easing::ColorEaseOutExpo(labelFrom, labelTo, t));
    _value->SetColor(Easing::ColorEaseOutExpo(valueFrom, valueTo, t));
    transform().SetLocalScale(Easing::VectorEaseOutExpo(scaleFrom, scaleTo, t));
    co_await engine::NextFrame();
  }
}

engine::Routine AbstractScoreCalculator::CountRoutine(bool nothingToCount, int amount, int startShown, float duration,
                                                      Callback callback, float stayDelay) {
  Focus();
  if (!nothingToCount) {
    AudioManager::Instance().StartLoop(LOOP_SOUND, 1.0f);
    // Each step is worked out from these fixed ends rather than added to the score, so rounding
    // cannot build up. From 1000 with an amount of 500 and 50 shown, t = 0.5 gives a score of 1250
    // and 25 shown.
    const int startScore = GameData::score;
    const int endScore = SaturatingAdd(startScore, amount);
    for (float t = 0.0f; t < 1.0f; t += engine().time().deltaTime / duration) {
      GameData::score = LerpInt(startScore, endScore, t);
      RaiseOnCalculation();
      SetShown(LerpInt(startShown, 0, t));
      co_await engine::NextFrame();
    }
    // The loop ends without a step at t = 1, so the exact final score and the zero are written
    // here.
    GameData::score = endScore;
    RaiseOnCalculation();
    SetShown(0);
    AudioManager::Instance().StopLoop(LOOP_SOUND);
    AudioManager::Instance().PlaySound(END_SOUND, 1.0f);
  }
  co_await engine::Seconds(stayDelay);
  // The dimming runs as a separate routine, so the callback does not wait for it to finish.
  ShowUnfocused(0.0f);
  // Calling an empty std::function would throw, hence the test.
  if (callback) callback();
}

void AbstractScoreCalculator::RaiseOnCalculation() { EventManager::Instance().Dispatch(OnCalculation); }

}  // namespace game
