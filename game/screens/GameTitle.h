#pragma once
// The game's name drawn as separate letters that fade in one after another in a scattered order. The start
// screen plays it during its intro, the end-of-game screen plays it again; both pass a callback that brings in
// the rest of their screen while the last letters are still appearing.
//
// The letters are the direct children of this object, in child order, each with a Text: exactly LETTER_COUNT
// of them (content with fewer or more is refused when it loads). Their text, font, tint and layout come from
// the content; the animation changes only their alpha.
#include <array>
#include <functional>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace engine::ui {
class Text;
}

namespace game {

class GameTitle : public engine::Component {
 public:
  using Callback = std::function<void()>;
  static constexpr float LETTER_SHOW_DURATION = 2.0f;  // seconds one letter takes to fade in
  static constexpr int LETTER_COUNT = 9;
  static constexpr float LETTER_STAGGER = 0.25f;       // between the starts of two letters
  // The letters in the order they light up; the callback waits for CALLBACK_LETTER.
  static constexpr std::array<int, LETTER_COUNT> SHOW_ORDER = {0, 7, 5, 3, 1, 6, 4, 8, 2};
  static constexpr int CALLBACK_LETTER = 4;

  static void Describe(engine::Fields<GameTitle>& f);

  // Starts the fade-in of every letter with its delay and returns at once. `callback` (may be empty) runs when
  // CALLBACK_LETTER has fully appeared, 3.5 s from now; the whole title is in at 4 s.
  void Animate(Callback callback);

  // The letters in child order.
  const std::vector<engine::ui::Text*>& letters() const { return _letters; }

  void Awake() override;

 private:
  engine::Routine ShowLetter(engine::ui::Text* letter, engine::Color visible, float delay, Callback callback);

  std::vector<engine::ui::Text*> _letters;
  std::vector<engine::Color> _visibleColors;  // each letter's own tint at full alpha
};

}  // namespace game
