/*
 * Keeps one white overlay alive across scenes and fades it in and out for its callers. Instance
 * finds or builds it, Awake fills in the references that content left unset, and Show and Hide
 * drive the image, with the canvas disabled once a fade-out has ended. Show and Hide both raise
 * one counter; OnHidden compares it with the number its own fade-out was given, so the end of an
 * outdated one changes nothing.
 */
#include "game/ui/WhiteScreen.h"

#include <cassert>

#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/CustomUIImage.h"

namespace game {

ENGINE_REGISTER_COMPONENT(WhiteScreen);

engine::Ref<WhiteScreen> WhiteScreen::_instance;

void WhiteScreen::Describe(engine::Fields<WhiteScreen>& f) {
  f.Field("canvas", &WhiteScreen::_canvas);
  f.Field("image", &WhiteScreen::_image).Check([](const WhiteScreen& w) -> std::string {
    if (!w._canvas && !w.object().GetComponent<engine::ui::Canvas>()) return "needs a Canvas (on its object or set as 'canvas')";
    if (!w._image && !w.object().GetComponentInChildren<CustomUIImage>())
      return "needs a CustomUIImage (below its object or set as 'image')";
    return {};
  });
}

WhiteScreen& WhiteScreen::Instance() {
  if (_instance) return *_instance;
  engine::Engine& engine = engine::Engine::current();
  engine::SceneObject* object = engine.Instantiate(TEMPLATE);
  WhiteScreen* screen = object ? object->GetComponent<WhiteScreen>() : nullptr;
  if (!screen) {
    // The template is missing or broken (its error is logged): build the same white screen in code, so the
    // scene changes that wait for it still happen.
    if (object) engine.Destroy(*object);
    engine::LogError(std::string("white screen: no usable template '") + TEMPLATE + "', building a plain one");
    engine::SceneObject& root = engine.CreateObject(NAME);
    auto& canvas = root.AddComponent<engine::ui::Canvas>();
    canvas.SetOrder(1000);
    canvas.SetSafeArea(false);
    canvas.SetNavigation(false);
    engine::SceneObject& white = engine.CreateObject("Image");
    white.transform().SetParent(&root.transform(), false);
    white.AddComponent<engine::ui::RectTransform>().Stretch();
    white.AddComponent<engine::ui::Image>();
    white.AddComponent<CustomUIImage>();
    // Added last, so that the canvas and the child image already exist whenever Awake looks them
    // up.
    screen = &root.AddComponent<WhiteScreen>();
    object = &root;
  }
  object->SetName(NAME);
  _instance = screen;
  return *screen;
}

void WhiteScreen::Awake() {
  object().SetPersistent();
  if (!_canvas) _canvas = object().GetComponent<engine::ui::Canvas>();
  if (!_image) _image = object().GetComponentInChildren<CustomUIImage>();
  assert(_canvas && _image && "WhiteScreen needs a Canvas and a CustomUIImage");
}

bool WhiteScreen::canvasEnabled() const { return _canvas && _canvas->enabled(); }

void WhiteScreen::Show(Callback callback, float delay) {
  ++_requests;
  _canvas->SetEnabled(true);
  _image->Show(std::move(callback), delay);
}

void WhiteScreen::Hide(bool immediate, float delay, Callback callback) {
  // For example, this Hide is number 1 and a Show during the fade raises the counter to 2:
  // OnHidden(1) then returns early and the canvas stays enabled for the new fade-in.
  const unsigned request = ++_requests;
  _hideCallback = std::move(callback);
  if (immediate) {
    _image->Hide(true, 0.0f);
    OnHidden(request);
    return;
  }
  _image->Hide(false, delay, [this, request] { OnHidden(request); });
}

void WhiteScreen::OnHidden(unsigned request) {
  if (request != _requests) return;  // a later Show or Hide took over
  _canvas->SetEnabled(false);
  if (_hideCallback) {
    // Moved out and cleared before the call, so a callback that calls Hide again can store a new
    // callback without replacing the function that is still running or having its own one wiped
    // afterwards.
    Callback callback = std::move(_hideCallback);
    _hideCallback = nullptr;
    callback();
  }
}

}  // namespace game
