#pragma once
// One bonus row of the results: a caption and a value. A row shows dimmed (unfocused), lights up and grows
// (focused), fades away (hidden), and counts its bonus into the score: for one second the value runs down to
// zero while GameData::score runs up by the same amount, with a looping counting sound and a closing sound,
// raising OnCalculation after every change of the score. The results screen chains its rows through the
// completion callbacks.
//
// The subclasses say what is counted and how the value is written.
//
// Content fields (object paths, both required):
//   label   Text   the caption; only its colour is animated
//   value   Text   the value, written by the subclass
#include <functional>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"
#include "game/core/EventSignal.h"

namespace game {

class AbstractScoreCalculator : public engine::Component {
 public:
  using Callback = std::function<void()>;
  using OnCalculationEvent = void();

  const engine::Color LABEL_UNFOCUSED_COLOR;
  const engine::Color LABEL_FOCUSED_COLOR;
  const engine::Color LABEL_HIDDEN_COLOR;
  const engine::Color VALUE_UNFOCUSED_COLOR;
  const engine::Color VALUE_FOCUSED_COLOR;
  const engine::Color VALUE_HIDDEN_COLOR;
  static constexpr float SPEED = 0.5f;  // seconds of each look animation

  // Raised through the game's event bus after every change of GameData::score while counting.
  EventSignal<OnCalculationEvent> OnCalculation{"OnCalculation"};

  AbstractScoreCalculator();
  ~AbstractScoreCalculator() override = default;

  // Reads the bonus from the game data and writes the value. Call before Calculate.
  virtual void Populate() {}
  // The points this row adds to the score, from the game data, without side effects.
  virtual int GetOnlyPointIncrement() const { return 0; }
  // Stops counting at once: the loop sound and every routine of the row (its animations too); no callback.
  virtual void Skip();

  // After `delay` seconds (at least one frame), eases to the dimmed look.
  void ShowUnfocused(float delay);
  // Immediate: transparent caption and value at once (the scale stays). Otherwise eases to the hidden look.
  void Hide(bool immediate);
  // Focuses, counts the bonus into the score, waits `stayDelay`, dims again and calls `callback`.
  void Calculate(Callback callback, float stayDelay);

  const engine::ui::Text& label() const { return *_label; }
  const engine::ui::Text& value() const { return *_value; }

 protected:
  // The counting routine. The base one waits a frame and ends without calling back.
  virtual engine::Routine _Calculate(Callback callback, float stayDelay);
  void Focus();

  // The counting routine of the subclasses: `amount` points into the score over `duration` seconds while the
  // row's own value runs from `startShown` to 0 through SetShown. With nothing to count there are no sounds and no change, and the row
  // still focuses, waits and calls back.
  engine::Routine CountRoutine(bool nothingToCount, int amount, int startShown, float duration, Callback callback,
                               float stayDelay);
  // Writes the row's own counter and its value text.
  virtual void SetShown(int shown) { (void)shown; }

  engine::Ref<engine::ui::Text> _label;
  engine::Ref<engine::ui::Text> _value;

  template <class T>
  static void DescribeRow(engine::Fields<T>& f) {
    f.Required("label", static_cast<engine::Ref<engine::ui::Text> T::*>(&T::_label));
    f.Required("value", static_cast<engine::Ref<engine::ui::Text> T::*>(&T::_value));
  }

 private:
  engine::Routine Animate(float delay, engine::Color labelTo, engine::Color valueTo, engine::Vec3 scaleTo);
  void RaiseOnCalculation();
};

}  // namespace game
