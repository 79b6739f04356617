/*
 * Registers Image and checks its content as it is read, so unknown picture names and negative tile
 * sizes are reported through ctx.Fail.
 */
#include "engine/ui/Image.h"

#include <cassert>

#include "engine/ui/Pictures.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(Image);

void Image::Describe(Fields<Image>& f) {
  f.Field("color", &Image::_color);
  f.Custom("picture", [](Image& image, const nlohmann::json& j, const FieldContext& ctx) {
    std::string name;
    ParseValue(j, name, ctx);
    // An empty name skips the lookup, since it stands for no picture.
    if (!name.empty() && !HasPicture(name)) {
      std::string known;
      for (const std::string& n : PictureNames()) known += (known.empty() ? "" : ", ") + n;
      ctx.Fail("unknown picture '" + name + "' (pictures: " + known + ")");
    }
    image._picture = name;
  });
  f.Field("cornerRadius", &Image::_cornerRadius);
  f.Custom("tileSize", [](Image& image, const nlohmann::json& j, const FieldContext& ctx) {
    ParseValue(j, image._tileSize, ctx);
    if (image._tileSize < 0.0f) ctx.Fail("tileSize must be 0 or more, got " + DescribeJson(j));
  });
  f.Field("raycastTarget", &Image::_raycastTarget);
}

void Image::SetPicture(std::string picture) {
  // The check disappears when NDEBUG is defined, so callers must pass a known name or an empty one
  // themselves.
  assert((picture.empty() || HasPicture(picture)) && "Image::SetPicture: no picture of that name (see Pictures.h)");
  _picture = std::move(picture);
}

}  // namespace engine::ui
