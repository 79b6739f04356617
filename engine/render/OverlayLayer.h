#pragma once
// Something drawn over the 3D scene in screen space (the UI canvases, full-screen fades).
// The render system calls every registered layer, lowest order first, between BeginOverlay and EndOverlay.
namespace engine {

class Renderer;
struct Screen;

class OverlayLayer {
 public:
  virtual ~OverlayLayer() = default;
  virtual int overlayOrder() const { return 0; }
  virtual void DrawOverlay(Renderer& renderer, const Screen& screen) = 0;
};

}  // namespace engine
