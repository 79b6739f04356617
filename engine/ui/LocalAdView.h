#pragma once
// Draws the local ad service (LocalAdService) in the interface: the banner as a short strip at the bottom (or
// top) of the safe area, and a video placement as a full-screen house clip: an animated card with the
// placement's title and message, a countdown of the seconds left and a close button (its object is named
// CLOSE_BUTTON_NAME) that skips the video. The texts are the placements' own (LocalAdPlacement title, message).
//
// Both are persistent canvases built in code on the first frame that has the service, above the game's screens
// and below its full-screen fades (BANNER_ORDER, VIDEO_ORDER). After every frame's routines they follow
// LocalAdService::Banner() and Video(): shown or hidden (their root objects are inactive while hidden), texts,
// countdown and animation. The banner stops taps only on its strip; the video stops every tap below it and, being
// the topmost canvas with a button, takes the keyboard focus for its close button.
#include "engine/scene/Ref.h"
#include "engine/scene/Subsystem.h"

namespace engine {
class LocalAdService;
class SceneObject;
}

namespace engine::ui {

class Button;
class Image;
class RectTransform;
class Text;

class LocalAdView final : public Subsystem {
 public:
  static constexpr int BANNER_ORDER = 800;
  static constexpr int VIDEO_ORDER = 900;
  static constexpr const char* BANNER_NAME = "HouseAdBanner";
  static constexpr const char* VIDEO_NAME = "HouseAdVideo";
  static constexpr const char* CLOSE_BUTTON_NAME = "BtnCloseVideo";

  // Adds the view to the engine (once; a later call returns the first). Call it at start-up, like UiSystem.
  static LocalAdView& Install(Scene& engine);

  // The root objects of the two canvases; null until built.
  SceneObject* banner() const { return _banner.root.get(); }
  SceneObject* video() const { return _video.root.get(); }

  void AfterRoutines(Scene& engine) override;

 private:
  struct BannerParts {
    Ref<SceneObject> root;
    Ref<RectTransform> strip;
    Ref<Text> title, message;
  };
  struct VideoParts {
    static constexpr int kDiamonds = 5;
    static constexpr int kBubbles = 4;
    Ref<SceneObject> root;
    Ref<RectTransform> content;  // follows the safe area
    Ref<RectTransform> shadow, ball, ballSpot, exit;
    Ref<Image> diamonds[kDiamonds];
    Ref<RectTransform> bubbles[kBubbles];
    Ref<Text> countdown, title, message;
    Ref<RectTransform> progress;
    Ref<Button> close;
  };

  void BuildBanner(Scene& engine);
  void BuildVideo(Scene& engine);
  void MirrorBanner(const LocalAdService& ads);
  void MirrorVideo(Scene& engine, const LocalAdService& ads);

  BannerParts _banner;
  VideoParts _video;
};

}  // namespace engine::ui
