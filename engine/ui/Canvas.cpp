/*
 * Registers Canvas and binds its content fields; enabled goes through SetEnabled because Canvas
 * itself holds no member for it.
 */
#include "engine/ui/Canvas.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(Canvas);

void Canvas::Describe(Fields<Canvas>& f) {
  f.Custom("enabled", [](Canvas& c, const nlohmann::json& j, const FieldContext& ctx) {
    bool enabled = true;
    ParseValue(j, enabled, ctx);
    c.SetEnabled(enabled);
  });
  f.Field("order", &Canvas::_order);
  f.Field("safeArea", &Canvas::_safeArea);
  f.Field("navigation", &Canvas::_navigation);
}

}  // namespace engine::ui
