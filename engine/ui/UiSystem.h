#pragma once
// The interface system: lays out the canvases, draws them over the scene, and turns taps, clicks and the
// keyboard into button clicks.
//
// Layout: a canvas covers the screen's safe area (or the whole screen, see Canvas.h) and measures it in reference
// units of a 720 x 1280 portrait screen fitted inside the safe area: a tall phone is 720 units wide and taller
// than 1280; a wide window is 1280 units high and wider than 720. Rect transforms place objects in those units.
//
// Hits: a tap (press and release over the same button), a mouse click or a scripted tap goes to the topmost
// interactable button under the point. Going down from the top, the first element under the point decides:
// part of an interactable button (its own graphics or its children's): that button is clicked; part of a button
// that is not interactable: passed over, the tap goes on below it; a visible image (or text) with raycastTarget
// that belongs to no button: it stops the tap. Fully transparent graphics never stop a tap. Inactive objects
// and disabled canvases take no part.
//
// Keyboard and controller: Tab / Shift+Tab, the arrow keys and the d-pad move the focus between the
// interactable buttons of the topmost canvas that has any (and allows navigation); Enter, Space or the pad's A
// button press the focused button, through the same hit as a tap at its centre. Arrows on either side show
// the focused button. Using the pointer hides the focus until the keyboard is used again. Escape is left to the game.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/InputState.h"
#include "engine/render/OverlayLayer.h"
#include "engine/render/RenderHandles.h"
#include "engine/render/Screen.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Subsystem.h"
#include "engine/ui/PixelRect.h"

namespace engine {
class Font;
class SceneObject;
}

namespace engine::ui {

class Button;
namespace detail {
struct Element;
struct Layout;
}  // namespace detail

// What a tap at a point would reach. Pointers are valid until the end of the frame.
struct Hit {
  Button* button = nullptr;             // the interactable button that takes the tap, if any
  SceneObject* blocker = nullptr;       // the visible element that stopped the tap, if any
  std::vector<Button*> passed;          // buttons passed over (not interactable), topmost first
};

class UiSystem : public Subsystem, public OverlayLayer {
 public:
  static constexpr int OVERLAY_ORDER = 100;

  explicit UiSystem(Scene& engine);
  ~UiSystem() override;

  // Adds the engine's UI system (once; a later call returns the first) and registers it as an overlay layer
  // of the engine's render system (now, or at the first frame after one appears). Call it outside the frame's system
  // hooks (at start-up): adding a system while the loop walks them is not allowed.
  static UiSystem& Install(Scene& engine);
  static UiSystem& Of(Scene& engine) { return Install(engine); }

  // The Screen service, or a 720 x 1280 portrait screen when the app provides none (tests, headless runs).
  const Screen& screen() const;
  // Pixels per reference unit on the current screen.
  float canvasScale() const;
  // Where an object of a canvas is on the screen; nullopt when it is not laid out (inactive, no enabled canvas).
  std::optional<PixelRect> RectOf(const SceneObject& object) const;

  Hit HitTest(const Vec2& pixel) const;
  // A press and a release at the point at once (scripted taps): clicks the button hit, if any.
  Hit Tap(const Vec2& pixel);
  // Sees every Tap before it clicks (a recording keeps them); empty: none.
  void SetTapObserver(std::function<void(const Vec2& pixel)> observer) { _tapObserver = std::move(observer); }

  // Taps the centre of the button when the tap would reach it (interactable, laid out, nothing in front of it),
  // as a player would; returns whether it clicked.
  bool TapButton(const Button& button);
  // The same press made by the game itself in answer to input it read (the back key). The tap observer does not
  // see it: a recording keeps the input that caused it, and a replay of that input presses it again.
  bool PressButton(const Button& button);

  Button* focused() const { return _focus.get(); }
  // Puts the keyboard focus on a button (null clears it) and shows it.
  void SetFocus(Button* button);

  // Subsystem: reads this frame's pointer events and keys from the InputState service, keeps the focus valid.
  void BeginFrame(Scene& engine) override;
  // Subsystem: makes room for the new scene's layouts.
  void SceneLoaded(Scene& engine) override;
  // OverlayLayer: draws every enabled canvas, lowest order first.
  int overlayOrder() const override { return OVERLAY_ORDER; }
  void DrawOverlay(Renderer& renderer, const Screen& screen) override;

 private:
  struct Textures;
  enum class Move { Next, Previous, Up, Down, Left, Right };
  void HandlePointer(const PointerEvent& e);
  Hit TapAt(const Vec2& pixel, bool observed);
  bool TapCentre(const Button& button, bool observed);
  void HandleKeys(const InputState& input);
  void MoveFocus(Move move);
  void PressFocused();
  std::vector<Button*> FocusCandidates() const;
  // Lays the interface out again into the kept layout and returns its elements, valid until the next call.
  const std::vector<detail::Element>& LaidOut(const Screen& screen) const;
  void JoinRenderSystem();
  const Font* FontFor(const std::string& resourcePath);

  Scene& _engine;
  Screen _defaultScreen;
  std::function<void(const Vec2&)> _tapObserver;
  std::map<int, Ref<Button>> _pressed;  // by pointer id: the button under the press
  Ref<Button> _focus;
  bool _keyboardMode = false;  // the keyboard was used last: the focus shows and follows new screens
  std::map<std::string, const Font*> _fonts;  // of the engine's FontLibrary; null: could not be read (reported once)
  std::unique_ptr<Textures> _textures;
  std::unique_ptr<detail::Layout> _layout;
  bool _joined = false;  // drawn by the engine's render system
};

}  // namespace engine::ui
