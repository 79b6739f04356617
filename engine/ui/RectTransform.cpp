/*
 * Registers the component and its content fields, and forwards the local position to the object's
 * Transform, so that the offset is stored there and not a second time here.
 */
#include "engine/ui/RectTransform.h"

#include "engine/scene/Transform.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(RectTransform);

void RectTransform::Describe(Fields<RectTransform>& f) {
  f.Field("anchorMin", &RectTransform::_anchorMin);
  f.Field("anchorMax", &RectTransform::_anchorMax);
  f.Field("pivot", &RectTransform::_pivot);
  f.Field("size", &RectTransform::_size);
}

Vec3 RectTransform::localPosition() const { return transform().localPosition(); }
void RectTransform::SetLocalPosition(const Vec3& position) { transform().SetLocalPosition(position); }

}  // namespace engine::ui
