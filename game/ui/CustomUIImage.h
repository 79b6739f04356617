#pragma once
// An image that fades between its layout colour and the same colour with alpha 0. It never moves and is never
// activated or deactivated by its fades; a fade does not stop another one that is still running (both keep
// setting the colour, the later-started one last each frame, and both call back when their second is up).
//
// Content fields:
//   image       the Image that fades (default: the one on this object)
//   imageColor  the shown colour (default: the image's colour in the layout)
#include <functional>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine::ui {
class Image;
}

namespace game {

class CustomUIImage : public engine::Component {
 public:
  using Callback = std::function<void()>;
  static constexpr float SPEED = 1.0f;

  static void Describe(engine::Fields<CustomUIImage>& f);

  // After `delay`, fades to the shown colour for 1 s, then calls `callback`.
  void Show(Callback callback = nullptr, float delay = 0.0f);
  // Immediate: the hidden colour at once, no callback. Otherwise after `delay` fades out for 1 s, then calls back.
  void Hide(bool immediate = false, float delay = 0.0f, Callback callback = nullptr);
  // Stops every fade; the colour stays as it is.
  void Stop();

  const engine::Color& imageColor() const { return _imageColor; }
  const engine::Color& hiddenColor() const { return _hiddenColor; }

  void Awake() override;

 private:
  engine::Routine Fade(float delay, engine::Color to, Callback callback);

  engine::Ref<engine::ui::Image> _image;
  engine::Color _imageColor{1.0f};
  bool _imageColorSet = false;
  engine::Color _hiddenColor{1.0f, 1.0f, 1.0f, 0.0f};
};

}  // namespace game
