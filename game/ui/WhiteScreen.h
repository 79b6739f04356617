#pragma once
// The white fade every scene change goes through: a full-screen white image on its own canvas. A screen fades
// the white in, loads the next scene in the callback, and the next scene fades it out. Persistent, created on
// first use from the template "UI/WhiteScreen", which starts covering the screen.
//
// Content fields: canvas (the Canvas; default: the one on this object), image (the CustomUIImage; default: the
// first one below this object).
#include <functional>

#include "engine/assets/ComponentRegistry.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine::ui {
class Canvas;
}

namespace game {

class CustomUIImage;

class WhiteScreen : public engine::Component {
 public:
  using Callback = std::function<void()>;
  static constexpr const char* NAME = "WhiteScreen";
  static constexpr const char* TEMPLATE = "UI/WhiteScreen";

  static void Describe(engine::Fields<WhiteScreen>& f);
  // The instance, created from the template when there is none (or its object was destroyed).
  static WhiteScreen& Instance();

  // Enables the canvas and fades the white in over 1 s after `delay`, then calls `callback`.
  void Show(Callback callback, float delay = 0.0f);
  // Fades the white out over 1 s after `delay`, then disables the canvas and calls `callback`. A later Show or
  // Hide supersedes a fade-out still running: its end then neither disables the canvas nor calls back.
  // Immediate: transparent, canvas disabled and `callback` called at once.
  void Hide(bool immediate = false, float delay = 0.0f, Callback callback = nullptr);

  bool canvasEnabled() const;

  void Awake() override;

 private:
  void OnHidden(unsigned request);

  static engine::Ref<WhiteScreen> _instance;
  engine::Ref<engine::ui::Canvas> _canvas;
  engine::Ref<CustomUIImage> _image;
  Callback _hideCallback;
  unsigned _requests = 0;  // counts Show and Hide calls, to tell a superseded fade-out
};

}  // namespace game
