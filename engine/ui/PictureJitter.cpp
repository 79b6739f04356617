/*
 * Shifts an Image's tiled picture to a pseudo-random offset at a set rate, adding up unscaled
 * frame time until a full period has passed.
 */
#include "engine/ui/PictureJitter.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(PictureJitter);

void PictureJitter::Describe(Fields<PictureJitter>& f) {
  f.Custom("rate", [](PictureJitter& j, const nlohmann::json& value, const FieldContext& ctx) {
    ParseValue(value, j._rate, ctx);
    if (j._rate <= 0.0f) ctx.Fail("rate must be above 0, got " + DescribeJson(value));
  });
}

void PictureJitter::Awake() { _image = object().GetComponent<Image>(); }

void PictureJitter::Update() {
  if (!_image) return;
  _sinceMove += scene().time().unscaledDeltaTime;
  if (_sinceMove < 1.0f / _rate) return;
  // The remainder is dropped rather than carried over, so one long frame causes a single move.
  _sinceMove = 0.0f;
  auto next = [this] {
    _state ^= _state << 13;
    _state ^= _state >> 17;
    _state ^= _state << 5;
    return static_cast<float>(_state & 0xffffu) / 65536.0f;
  };
  // Drawn in its own statement because C++ leaves the evaluation order of arguments unspecified.
  const float x = next();
  _image->SetPictureOffset(Vec2(x, next()));
}

}  // namespace engine::ui
