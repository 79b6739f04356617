/*
 * Fades an image between its full colour and the same colour with zero alpha. Awake settles the
 * image and both colours, so it must run before Show or Hide. Each of those can then start a Fade
 * routine towards its colour.
 */
#include "game/ui/CustomUIImage.h"

#include <cassert>

#include "engine/platform/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "game/core/Easing.h"

namespace game {

ENGINE_REGISTER_COMPONENT(CustomUIImage);

using engine::Color;

void CustomUIImage::Describe(engine::Fields<CustomUIImage>& f) {
  f.Field("image", &CustomUIImage::_image).Check([](const CustomUIImage& c) -> std::string {
    if (!c._image && !c.object().GetComponent<engine::ui::Image>()) return "needs an Image (on its object or set as 'image')";
    return {};
  });
  f.Custom("imageColor", [](CustomUIImage& c, const nlohmann::json& j, const engine::FieldContext& ctx) {
    engine::ParseValue(j, c._imageColor, ctx);
    // The flag tells a colour given by the content from the member's initial value, so Awake knows
    // whether to take the image's own.
    c._imageColorSet = true;
  });
}

void CustomUIImage::Awake() {
  if (!_image) _image = object().GetComponent<engine::ui::Image>();
  assert(_image && "CustomUIImage needs an Image (on its object or set as 'image')");
  if (!_imageColorSet) _imageColor = _image->color();
  _image->SetColor(_imageColor);
  _hiddenColor = Color(_imageColor.r, _imageColor.g, _imageColor.b, 0.0f);
}

void CustomUIImage::Show(Callback callback, float delay) { StartRoutine(Fade(delay, _imageColor, std::move(callback))); }

void CustomUIImage::Hide(bool immediate, float delay, Callback callback) {
  if (immediate) {
    _image->SetColor(_hiddenColor);
    // The immediate path ignores the delay and doesn't run the callback.
    return;
  }
  StartRoutine(Fade(delay, _hiddenColor, std::move(callback)));
}

engine::Routine CustomUIImage::Fade(float delay, Color to, Callback callback) {
  co_await engine::Seconds(delay);
  // Read after the delay, so the fade starts from the colour shown at that time.
  const Color start = _image->color();
  float t = 0.0f;
  while (t < 1.0f) {
    _image->SetColor(Easing::ColorEaseOutExpo(start, to, t));
    t += engine().time().deltaTime * SPEED;
    co_await engine::NextFrame();
  }
  if (callback) callback();
}

// An interrupted fade leaves the image at the colour it had reached and doesn't run its callback.
void CustomUIImage::Stop() { StopAllRoutines(); }

}  // namespace game
