/*
 * Turns pointer and key input into button clicks, and draws the laid-out canvases as rectangles
 * and texts. Hit tests, focus moves and drawing all start from LaidOut, which refills one shared
 * element list from back to front. Drawing walks that list forwards and hit testing walks it
 * backwards, so what is drawn last is tapped first. BeginFrame handles pointer events, then keys,
 * then repairs the focus that DrawOverlay shows. Because the list is shared, a reference or
 * iterator into it must not be held across another call that lays out.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Pictures.h"
#include "engine/ui/Text.h"
#include "engine/ui/detail/UiLayout.h"

namespace engine::ui {
namespace {

// Below this alpha a graphic counts as invisible: it neither shows nor stops taps.
constexpr float kVisibleAlpha = 0.004f;
constexpr const char* kFocusArrowPicture = "Pictures/Icons/Play";
constexpr float kFocusArrowSize = 56.0f;  // reference units
constexpr float kFocusArrowGap = 10.0f;   // reference units between the button and each arrow

// Tells whether an element that is no part of a button ends the search below it. An 8-bit alpha of
// 1 (1/255, about 0.0039) still counts as invisible; 2 does not.
bool StopsTaps(const detail::Element& e) {
  if (e.image && e.image->raycastTarget() && e.image->color().a > kVisibleAlpha) return true;
  return e.text && e.text->raycastTarget() && e.text->color().a > kVisibleAlpha && !e.text->text().empty();
}

}  // namespace

struct UiSystem::Textures {
  Renderer* owner = nullptr;
  // The wrap mode is fixed when a texture is created, so a picture used both tiled and plain needs
  // two entries.
  std::map<std::pair<std::string, bool>, TextureHandle> byPicture;  // (name, repeat)
};

UiSystem::UiSystem(Scene& engine) : _engine(engine), _textures(std::make_unique<Textures>()), _layout(std::make_unique<detail::Layout>()) {}
// Defined here, where Textures and Layout can be complete types: the header only declares them,
// and unique_ptr needs the full type to delete its object.
UiSystem::~UiSystem() = default;

UiSystem& UiSystem::Install(Scene& engine) {
  if (UiSystem* existing = engine.system<UiSystem>()) return *existing;
  UiSystem& ui = engine.AddSystem(std::make_unique<UiSystem>(engine));
  // Joins a render system that is already there; otherwise BeginFrame tries again each frame until
  // one is found.
  ui.JoinRenderSystem();
  return ui;
}

void UiSystem::JoinRenderSystem() {
  // Both are systems of the same engine and go with it, so the layer stays registered for the engine's life.
  if (_joined) return;
  if (RenderSystem* render = _engine.system<RenderSystem>()) {
    render->AddOverlay(*this);
    _joined = true;
  }
}

const Screen& UiSystem::screen() const {
  if (const Screen* s = _engine.service<Screen>()) return *s;
  return _defaultScreen;
}

float UiSystem::canvasScale() const { return detail::CanvasScale(screen()); }

// Although const, this writes through the _layout pointer. RectOf and HitTest therefore overwrite
// the elements that an earlier call returned.
const std::vector<detail::Element>& UiSystem::LaidOut(const Screen& screen) const {
  detail::LayOut(_engine, screen, *_layout);
  return _layout->elements;
}

void UiSystem::SceneLoaded(Scene& engine) {
  // A layout holds at most one element per object: room for all of them keeps taps and drawn frames from
  // growing it in play.
  _layout->elements.reserve(engine.objects().size());
  _layout->roots.reserve(engine.objects().size());
}

std::optional<PixelRect> UiSystem::RectOf(const SceneObject& object) const {
  for (const detail::Element& e : LaidOut(screen()))
    if (e.object == &object) return e.rect;
  return std::nullopt;
}

Hit UiSystem::HitTest(const Vec2& pixel) const {
  Hit hit;
  const std::vector<detail::Element>& elements = LaidOut(screen());
  for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
    const detail::Element& e = *it;
    if (!e.rect.Contains(pixel)) continue;
    // A button's own rectangle, and the graphics of its children that take taps, are the button.
    const bool isButtonPart =
        e.button && (e.object == &e.button->object() || (e.image && e.image->raycastTarget()) ||
                     (e.text && e.text->raycastTarget()));
    // A child graphic of a button without raycastTarget is neither a button part nor, by
    // StopsTaps, a blocker, so the search simply goes on below it.
    if (isButtonPart) {
      if (e.button->CanClick()) {
        hit.button = e.button;
        return hit;
      }
      // One button can turn up several times, for instance through its label and then its
      // background, so it is listed only at its topmost appearance.
      if (std::find(hit.passed.begin(), hit.passed.end(), e.button) == hit.passed.end()) hit.passed.push_back(e.button);
      continue;
    }
    if (StopsTaps(e)) {
      hit.blocker = e.object;
      return hit;
    }
  }
  // Nothing took or stopped the tap, but `passed` may still name disabled buttons under the point.
  return hit;
}

Hit UiSystem::Tap(const Vec2& pixel) { return TapAt(pixel, true); }

Hit UiSystem::TapAt(const Vec2& pixel, bool observed) {
  // The observer runs before the hit test, so it also sees taps that reach nothing.
  if (observed && _tapObserver) _tapObserver(pixel);
  Hit hit = HitTest(pixel);
  // The handler runs before the return, so the returned hit describes the interface as it was
  // before the click.
  if (hit.button) hit.button->onClick().Invoke();
  return hit;
}

bool UiSystem::TapButton(const Button& button) { return TapCentre(button, true); }
bool UiSystem::PressButton(const Button& button) { return TapCentre(button, false); }

bool UiSystem::TapCentre(const Button& button, bool observed) {
  if (!button.CanClick()) return false;
  const std::optional<PixelRect> rect = RectOf(button.object());
  // A trial hit test comes first: without it, a tap on a covered button would click whatever lies
  // in front of it.
  if (!rect || HitTest(rect->center()).button != &button) return false;
  TapAt(rect->center(), observed);
  return true;
}

void UiSystem::SetFocus(Button* button) {
  _focus = button;
  // Clearing the focus also leaves keyboard mode; otherwise BeginFrame would put the focus on the
  // first candidate again.
  _keyboardMode = button != nullptr;
}

void UiSystem::BeginFrame(Scene& engine) {
  JoinRenderSystem();  // a render system added after this one
  if (const InputState* input = engine.service<InputState>()) {
    // Pointer events go first, so when a press and a Tab arrive in the same frame the keyboard
    // wins and the focus shows.
    for (const PointerEvent& e : input->pointerEvents()) HandlePointer(e);
    HandleKeys(*input);
  }
  if (!_keyboardMode) return;
  // The focus follows the screens: it leaves a button that can no longer be pressed and lands on the first
  // button of whatever screen comes next.
  const std::vector<Button*> candidates = FocusCandidates();
  if (_focus && std::find(candidates.begin(), candidates.end(), _focus.get()) == candidates.end()) _focus.Reset();
  if (!_focus && !candidates.empty()) _focus = candidates.front();
}

void UiSystem::HandlePointer(const PointerEvent& e) {
  switch (e.type) {
    case PointerEvent::Type::Down:
      _keyboardMode = false;
      _focus.Reset();
      // Stored even when no button was hit; the matching Up then finds an empty entry and clicks
      // nothing.
      _pressed[e.id] = HitTest(e.position).button;
      break;
    case PointerEvent::Type::Up: {
      auto it = _pressed.find(e.id);
      if (it == _pressed.end()) break;
      Button* pressed = it->second.get();
      // Removed before the click runs, so no iterator into _pressed is in use while the handler
      // does its work.
      _pressed.erase(it);
      // A click is a press and a release over the same button, which must still take taps.
      if (pressed && HitTest(e.position).button == pressed) pressed->onClick().Invoke();
      break;
    }
    // Only the places of Down and Up matter: a pointer dragged off the button and back again still
    // clicks it.
    case PointerEvent::Type::Move:
      break;
  }
}

void UiSystem::HandleKeys(const InputState& input) {
  // The checks are independent and run in this order. With the focus showing, Down and Enter in
  // the same frame first move it and then press the newly focused button.
  if (input.KeyPressed(Key::Tab)) MoveFocus(input.KeyDown(Key::Shift) ? Move::Previous : Move::Next);
  if (input.KeyPressed(Key::Up) || input.PadPressed(PadButton::DPadUp)) MoveFocus(Move::Up);
  if (input.KeyPressed(Key::Down) || input.PadPressed(PadButton::DPadDown)) MoveFocus(Move::Down);
  if (input.KeyPressed(Key::Left) || input.PadPressed(PadButton::DPadLeft)) MoveFocus(Move::Left);
  if (input.KeyPressed(Key::Right) || input.PadPressed(PadButton::DPadRight)) MoveFocus(Move::Right);
  if (input.KeyPressed(Key::Enter) || input.KeyPressed(Key::Space) || input.PadPressed(PadButton::A)) PressFocused();
}

std::vector<Button*> UiSystem::FocusCandidates() const {
  // Interactable buttons (their own element) of the topmost canvas that has any.
  std::vector<Button*> buttons;
  int rank = -1;
  for (const detail::Element& e : LaidOut(screen())) {
    if (!e.button || e.object != &e.button->object() || !e.navigable || !e.button->CanClick()) continue;
    // A higher rank discards what was gathered so far. Buttons met with ranks 0, 0, 2, 1 leave
    // only the one of rank 2, so the result doesn't depend on the order of the elements.
    if (e.canvasRank > rank) {
      rank = e.canvasRank;
      buttons.clear();
    }
    if (e.canvasRank == rank) buttons.push_back(e.button);
  }
  return buttons;
}

void UiSystem::MoveFocus(Move move) {
  // Read before the next line turns keyboard mode on, or the first key press would move the focus
  // instead of just showing it.
  const bool wasShowing = _keyboardMode && _focus;
  _keyboardMode = true;
  const std::vector<Button*> candidates = FocusCandidates();
  if (candidates.empty()) {
    _focus.Reset();
    return;
  }
  auto current = std::find(candidates.begin(), candidates.end(), _focus.get());
  if (!wasShowing || current == candidates.end()) {
    _focus = candidates.front();  // the first key press only shows where the focus is
    return;
  }
  if (move == Move::Next || move == Move::Previous) {
    const auto n = static_cast<std::ptrdiff_t>(candidates.size());
    const std::ptrdiff_t i = current - candidates.begin();
    // Wraps at both ends. With four buttons, Next from 3 gives (3 + 1) % 4 = 0 and Previous from 0
    // gives (0 + 3) % 4 = 3; adding n - 1 avoids the negative remainder that -1 would give.
    _focus = candidates[static_cast<std::size_t>((i + (move == Move::Next ? 1 : n - 1)) % n)];
    return;
  }
  // Spatial: the nearest button whose centre lies that way, preferring ones straight ahead.
  const Vec2 direction = move == Move::Up     ? Vec2(0.0f, -1.0f)
                         : move == Move::Down ? Vec2(0.0f, 1.0f)
                         : move == Move::Left ? Vec2(-1.0f, 0.0f)
                                              : Vec2(1.0f, 0.0f);
  // All rectangles come from a single layout; calling RectOf for each candidate would lay the
  // interface out every time.
  std::map<const SceneObject*, PixelRect> rects;
  for (const detail::Element& e : LaidOut(screen())) rects[e.object] = e.rect;
  const auto from = rects.find(&_focus->object());
  if (from == rects.end()) return;
  Button* best = nullptr;
  float bestScore = 0.0f;
  for (Button* b : candidates) {
    const auto r = rects.find(&b->object());
    if (b == _focus.get() || r == rects.end()) continue;
    const Vec2 d = r->second.center() - from->second.center();
    const float ahead = glm::dot(d, direction);
    // Pixel y grows downwards, hence Up is (0, -1). Buttons less than a pixel ahead are skipped,
    // so Up and Down don't wander along a level row.
    if (ahead < 1.0f) continue;
    const float aside = std::fabs(d.x * direction.y - d.y * direction.x);
    // Sideways distance counts double: a button 100 ahead and 80 aside scores 260 and loses to one
    // 250 straight ahead. On a tie the earlier candidate stays.
    const float score = ahead + 2.0f * aside;
    if (!best || score < bestScore) {
      best = b;
      bestScore = score;
    }
  }
  // With no button that way the focus stays where it is.
  if (best) _focus = best;
}

void UiSystem::PressFocused() {
  const bool wasShowing = _keyboardMode && _focus;
  _keyboardMode = true;
  if (!wasShowing) {
    // Keyboard mode is switched off only together with clearing the focus, so MoveFocus finds no
    // focus here and picks the first candidate, not the second.
    MoveFocus(Move::Next);  // shows the focus first; the next press clicks
    return;
  }
  const std::optional<PixelRect> r = RectOf(_focus->object());
  if (!r) return;
  Button* target = _focus.get();
  const Hit hit = HitTest(r->center());
  // The click goes through a hit test, so a focused button that is covered or can no longer be
  // clicked ignores the key.
  if (hit.button == target) target->onClick().Invoke();
}

const Font* UiSystem::FontFor(const std::string& resourcePath) {
  auto it = _fonts.find(resourcePath);
  if (it != _fonts.end()) return it->second;
  const Font* font = nullptr;
  if (!_engine.hasAssets()) {
    LogWarning("ui: no content folders, so no font '" + resourcePath + "': texts are not drawn");
  } else {
    std::string why;
    font = FontLibrary::Of(_engine).Find(resourcePath, &why);
    if (!font) LogError("ui: " + why + ": its texts are not drawn");
  }
  // A failed lookup is stored as null too, which keeps the log to one message per path instead of
  // one per frame.
  return _fonts[resourcePath] = font;
}

void UiSystem::DrawOverlay(Renderer& renderer, const Screen& screen) {
  if (_textures->owner != &renderer) {
    _textures->byPicture.clear();  // textures of another renderer (a new device)
    _textures->owner = &renderer;
  }
  auto textureOf = [&](const std::string& name, bool repeat) {
    auto key = std::make_pair(name, repeat);
    auto it = _textures->byPicture.find(key);
    if (it != _textures->byPicture.end()) return it->second;
    TextureHandle handle;
    if (const Picture* picture = FindPicture(name))
      handle = renderer.CreateTexture(picture->pixels, picture->pixelated ? TextureFilter::Pixelated : TextureFilter::Smooth,
                                      repeat ? TextureWrap::Repeat : TextureWrap::Clamp);
    _textures->byPicture[key] = handle;
    return handle;
  };

  const Button* focus = _keyboardMode ? _focus.get() : nullptr;
  // Each element draws its image, then the focus arrows, then its text, so a text lies over its
  // own background.
  for (const detail::Element& e : LaidOut(screen)) {
    // The smaller axis gives one scale for corner radii and arrows, which keeps them undistorted
    // if the two axes differ.
    const float unit = std::min(e.unitPixels.x, e.unitPixels.y);
    if (e.image && e.image->color().a > kVisibleAlpha) {
      ScreenRect r;
      r.position = e.rect.min;
      r.size = e.rect.size();
      r.color = e.image->color();
      r.cornerRadius = e.image->cornerRadius() * unit;
      if (!e.image->picture().empty()) {
        const bool tiled = e.image->tileSize() > 0.0f;
        r.texture = textureOf(e.image->picture(), tiled);
        if (tiled) {
          // At 2 pixels per unit and tileSize 50 a tile is 100 pixels, so a 200 x 100 rectangle
          // spans 2 x 1 tiles. Coordinates beyond 1 rely on the Repeat texture chosen above.
          const Vec2 tiles = r.size / (e.unitPixels * e.image->tileSize());
          r.uvMin = e.image->pictureOffset();
          r.uvMax = r.uvMin + tiles;
        }
      }
      renderer.DrawRect(r);
    }
    // A background alpha of 0.4 gives arrows of 0.5, and from 0.8 up they are opaque; a button
    // without an image gets opaque ones.
    if (focus && e.object == &focus->object()) {
      // Two arrows pointing at the button from either side, fading with its background.
      const float alpha = e.image ? std::min(1.0f, e.image->color().a * 1.25f) : 1.0f;
      // At one pixel per unit, a button 80 high gets arrows of 48, while one 200 high would get
      // 120 and is held to 56.
      const float size = std::min(e.rect.size().y * 0.6f, kFocusArrowSize * unit);
      ScreenRect arrow;
      arrow.color = Color(1.0f, 1.0f, 1.0f, alpha);
      arrow.texture = textureOf(kFocusArrowPicture, false);
      arrow.size = Vec2(size);
      arrow.position = Vec2(e.rect.min.x - kFocusArrowGap * unit - size, e.rect.center().y - size * 0.5f);
      renderer.DrawRect(arrow);
      arrow.position.x = e.rect.max.x + kFocusArrowGap * unit;
      arrow.uvMin = Vec2(1.0f, 0.0f);  // mirrored: pointing left
      arrow.uvMax = Vec2(0.0f, 1.0f);
      renderer.DrawRect(arrow);
    }
    if (e.text && e.text->color().a > kVisibleAlpha && !e.text->text().empty()) {
      const Font* font = FontFor(e.text->font());
      if (!font) continue;
      const TextLayoutOptions options = e.text->LayoutOptions(*font, e.rect.size(), e.unitPixels.y);
      // The anchor is the point the alignment refers to, chosen per axis: for a rectangle from
      // (10, 20) to (110, 60), Left with Bottom gives (10, 60).
      Vec2 anchor = e.rect.center();
      if (options.align == TextAlign::Left) anchor.x = e.rect.min.x;
      if (options.align == TextAlign::Right) anchor.x = e.rect.max.x;
      if (options.verticalAlign == TextVerticalAlign::Top) anchor.y = e.rect.min.y;
      if (options.verticalAlign == TextVerticalAlign::Bottom) anchor.y = e.rect.max.y;
      renderer.DrawScreenText(*font, e.text->text(), anchor, options, e.text->color(), e.text->outline());
    }
  }
}

}  // namespace engine::ui
