#pragma once
// The persistent camera that draws each level's gradient backdrop behind the main camera's view.
//
// Content field: quadRenderer (the backdrop quad's renderer; its material has "_BottomColor" and
// "_TopColor").
#include <string>
#include <string_view>

#include "engine/assets/ComponentRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class BackgroundCamera : public engine::Component {
 public:
  static constexpr const char* NAME = "BackgroundCamera";

  static void Describe(engine::Fields<BackgroundCamera>& f) {
    f.Field("quadRenderer", &BackgroundCamera::_quadRenderer);
  }

  // Colours the backdrop from two six-digit hexadecimal colours ("190f1a").
  void Init(const std::string& bottomHex, const std::string& topHex);
  // "RRGGBB" (no '#', characters after the sixth ignored) to an opaque colour, each channel / 255.
  // Text without six leading hexadecimal digits logs an error and gives opaque black.
  static engine::Color HexToColor(std::string_view hex);

  engine::MeshRenderer* quadRenderer() const { return _quadRenderer.get(); }

  void Awake() override;
  void OnDestroy() override;
  void OnBackToStartScreen();
  void OnLoadingEndGame();

 private:
  engine::Ref<engine::MeshRenderer> _quadRenderer;
};

}  // namespace game
