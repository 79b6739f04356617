#pragma once
// A text that slides up 20 units while fading in to opaque white, and slides down while fading out. The end of
// each animation can call back once; an animation interrupted by another never calls back.
//
// Content fields: label (the Text; default: the one on this object). The rect transform on this object moves.
#include <functional>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine::ui {
class RectTransform;
class Text;
}  // namespace engine::ui

namespace game {

class CustomUILabel : public engine::Component {
 public:
  using Callback = std::function<void()>;
  const engine::Color SHOWN_COLOR;
  const engine::Color HIDDEN_COLOR;
  static constexpr float SPEED = 1.0f;

  CustomUILabel();
  static void Describe(engine::Fields<CustomUILabel>& f);

  void SetText(const std::string& text);
  const std::string& text() const;

  // Activates the object, stops every animation, and after `delay` slides up and fades in for 1 s, then calls
  // `callback`.
  void Show(float delay = 0.0f, Callback callback = nullptr);
  // Stops every animation. Immediate: transparent and 20 units down at once, still active, no callback.
  // Otherwise after `delay` slides down and fades out for 1 s, then goes inactive and calls `callback`.
  void Hide(bool immediate = false, float delay = 0.0f, Callback callback = nullptr);
  void Stop();

  const engine::Vec3& visiblePos() const { return _visiblePos; }
  const engine::Vec3& hiddenPos() const { return _hiddenPos; }

  void Awake() override;

 private:
  engine::Routine ShowAnimation(float delay, Callback callback);
  engine::Routine HideAnimation(float delay, Callback callback);

  engine::Ref<engine::ui::Text> _label;
  engine::ui::RectTransform* _rt = nullptr;
  engine::Vec3 _visiblePos{0.0f};
  engine::Vec3 _hiddenPos{0.0f};
};

}  // namespace game
