#include "game/screens/GameTitle.h"

#include <string>

#include "engine/platform/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"

namespace game {

ENGINE_REGISTER_COMPONENT(GameTitle);

namespace {
// What is wrong with the letters below `title`, or "" when there are LETTER_COUNT of them, each with a Text.
std::string LetterFault(const engine::SceneObject& title) {
  const auto& children = title.transform().children();
  if (children.size() != GameTitle::LETTER_COUNT)
    return "needs " + std::to_string(GameTitle::LETTER_COUNT) + " letters as its direct children, has " +
           std::to_string(children.size());
  for (const engine::Transform* child : children)
    if (!child->object().GetComponent<engine::ui::Text>())
      return "letter '" + child->object().name() + "' has no Text";
  return {};
}
}  // namespace

void GameTitle::Describe(engine::Fields<GameTitle>& f) {
  f.Check([](const GameTitle& title) { return LetterFault(title.object()); });
}

void GameTitle::Awake() {
  for (const engine::Transform* child : transform().children()) {
    auto* letter = child->object().GetComponent<engine::ui::Text>();
    if (!letter) continue;  // refused at load for content; a title put together in code may lack one
    engine::Color visible = letter->color();
    visible.a = 1.0f;
    engine::Color hidden = visible;
    hidden.a = 0.0f;
    letter->SetColor(hidden);
    _letters.push_back(letter);
    _visibleColors.push_back(visible);
  }
}

void GameTitle::Animate(Callback callback) {
  if (_letters.size() != LETTER_COUNT) return;  // refused at load; nothing to animate
  for (std::size_t i = 0; i < SHOW_ORDER.size(); ++i) {
    const int index = SHOW_ORDER[i];
    StartRoutine(ShowLetter(_letters[index], _visibleColors[index], LETTER_STAGGER * static_cast<float>(i),
                            index == CALLBACK_LETTER ? callback : Callback()));
  }
}

engine::Routine GameTitle::ShowLetter(engine::ui::Text* letter, engine::Color visible, float delay,
                                      Callback callback) {
  co_await engine::Seconds(delay);
  engine::Color hidden = visible;
  hidden.a = 0.0f;
  float t = 0.0f;
  // No last step at t = 1: the letter keeps the alpha of its last frame, within one step of opaque.
  while (t < 1.0f) {
    letter->SetColor(glm::mix(hidden, visible, t));
    t += engine().time().deltaTime / LETTER_SHOW_DURATION;
    co_await engine::NextFrame();
  }
  if (callback) callback();
}

}  // namespace game
