/*
 * Builds two ad canvases and then makes them follow the ad service frame by frame. AfterRoutines
 * drives it: without a service it does nothing, otherwise it builds whichever canvas has no root
 * yet and copies the service's state into both. The build methods keep references to the parts
 * that change, and the mirror methods use those without null checks, so building must come first.
 * Motion on the video is calculated from the elapsed time alone, with no animation state carried
 * between frames. The close button goes the other way and calls Skip on the service.
 */
#include "engine/ui/LocalAdView.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/scene/Scene.h"
#include "engine/services/LocalAdService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/detail/BuiltInCode.h"

namespace engine::ui {
namespace {

using detail::AddImage;
using detail::AddText;
using detail::Centred;
using detail::Node;
using detail::Rgb;
using detail::Root;

constexpr float kPi = 3.14159265f;

// The clip's course on its card, in reference units from the card's centre: a zigzag of five tiles from the top
// left down to the exit at the bottom right.
constexpr std::array<Vec2, 6> kCourse = {Vec2(-220, 200), Vec2(220, 200), Vec2(220, 0),
                                         Vec2(-220, 0),   Vec2(-220, -200), Vec2(220, -200)};
constexpr float kTileWidth = 92.0f;
// One colour for each tile, and there is one tile less than there are points in kCourse. Adding a
// point needs another colour here, because BuildVideo indexes both by the same i.
constexpr std::uint32_t kTileColors[] = {0x3AA0E8, 0xFF4F9A, 0xFFC23A, 0x4CD38A, 0x9B6BFF};
constexpr float kBallSize = 64.0f;
constexpr Vec2 kShadowOffset(6.0f, -8.0f);
// The ball rolls over this share of the clip and waits in the exit for the rest.
constexpr float kRollShare = 0.85f;

float CourseLength() {
  float length = 0.0f;
  for (std::size_t i = 1; i < kCourse.size(); ++i) length += glm::length(kCourse[i] - kCourse[i - 1]);
  return length;
}

// Walks the segments, taking off each length until the rest falls inside one. For 540, the first
// segment uses up 440 and the remaining 100 is half of the second, which gives (220, 100). A
// distance past the end gives the exit.
Vec2 PointOnCourse(float distance) {
  for (std::size_t i = 1; i < kCourse.size(); ++i) {
    const float segment = glm::length(kCourse[i] - kCourse[i - 1]);
    if (distance <= segment) return kCourse[i - 1] + (kCourse[i] - kCourse[i - 1]) * (distance / segment);
    distance -= segment;
  }
  return kCourse.back();
}

// Where along the course the middle of tile i lies.
float MiddleOfTile(std::size_t i) {
  // Adds the full segments before tile i and half of its own: tile 1 gives 440 + 100 = 540. It
  // reads kCourse[i + 1], so i must stay below 5, which limits VideoParts::kDiamonds too.
  float distance = 0.0f;
  for (std::size_t k = 1; k <= i; ++k) distance += glm::length(kCourse[k] - kCourse[k - 1]);
  return distance + glm::length(kCourse[i + 1] - kCourse[i]) * 0.5f;
}

}  // namespace

LocalAdView& LocalAdView::Install(Scene& engine) {
  if (LocalAdView* existing = engine.system<LocalAdView>()) return *existing;
  return engine.AddSystem(std::make_unique<LocalAdView>());
}

void LocalAdView::AfterRoutines(Scene& engine) {
  const LocalAdService* ads = engine.service<LocalAdService>();
  if (!ads) return;
  if (!_banner.root) BuildBanner(engine);
  if (!_video.root) BuildVideo(engine);
  MirrorBanner(*ads);
  MirrorVideo(engine, *ads);
}

void LocalAdView::BuildBanner(Scene& engine) {
  SceneObject& root = Root(engine, BANNER_NAME, BANNER_ORDER, true);
  root.GetComponent<Canvas>()->SetNavigation(false);
  // The strip is the only part that takes taps: buttons beside it stay reachable.
  SceneObject& strip = Node(engine, "Strip", root, Vec2(0.5f, 0.0f), Vec2(0.5f, 0.0f), Vec2(0.5f, 0.0f), Vec2(0, 8),
                            Vec2(704, 90));
  AddImage(strip, Rgb(0x241654, 0.96f), "", 18.0f, true);
  AddImage(Node(engine, "Accent", strip, Vec2(0.0f, 0.5f), Vec2(0.0f, 0.5f), Vec2(0.0f, 0.5f), Vec2(10, 0), Vec2(6, 56)),
           Rgb(0xFF4F9A), "", 3.0f);
  SceneObject& ball = Node(engine, "Ball", strip, Vec2(0, 0.5f), Vec2(0, 0.5f), Vec2(0, 0.5f), Vec2(28, 0), Vec2(56));
  AddImage(ball, Rgb(0xF5F7FF), "Pictures/Circle");
  AddImage(Centred(engine, "Spot", ball, Vec2(9, 9), Vec2(18)), Rgb(0xFF4F9A), "Pictures/Circle");
  SceneObject& title =
      Node(engine, "Title", strip, Vec2(0, 0.5f), Vec2(0, 0.5f), Vec2(0, 0.5f), Vec2(100, 17), Vec2(480, 40));
  _banner.title = &AddText(title, 32, TextAlign::Left, Rgb(0xFFFFFF));
  SceneObject& message =
      Node(engine, "Message", strip, Vec2(0, 0.5f), Vec2(0, 0.5f), Vec2(0, 0.5f), Vec2(100, -19), Vec2(520, 30));
  _banner.message = &AddText(message, 21, TextAlign::Left, Rgb(0xFFFFFF, 0.8f));
  SceneObject& tag = Node(engine, "AdTag", strip, Vec2(1, 0.5f), Vec2(1, 0.5f), Vec2(1, 0.5f), Vec2(-18, 0), Vec2(50, 30));
  AddImage(tag, Rgb(0xFFFFFF, 0.16f), "", 6.0f);
  AddText(tag, 18, TextAlign::Center, Rgb(0xFFFFFF, 0.85f)).SetText("AD");
  _banner.root = &root;
  _banner.strip = strip.GetComponent<RectTransform>();
}

void LocalAdView::BuildVideo(Scene& engine) {
  SceneObject& root = Root(engine, VIDEO_NAME, VIDEO_ORDER, false);
  // The backdrop covers the whole screen and stops every tap meant for the game below.
  SceneObject& backdrop = Node(engine, "Backdrop", root, Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(0));
  AddImage(backdrop, Rgb(0x0E0826), "", 0.0f, true);
  AddImage(Node(engine, "Glow", root, Vec2(0), Vec2(1, 0.7f), Vec2(0.5f, 0), Vec2(0), Vec2(0)), Rgb(0x5A1FB0, 0.85f),
           "Pictures/GradientVertical");
  static constexpr float kBubbleSizes[VideoParts::kBubbles] = {220, 120, 170, 90};
  for (int i = 0; i < VideoParts::kBubbles; ++i) {
    SceneObject& bubble = Node(engine, "Bubble", root, Vec2(0.5f, 0), Vec2(0.5f, 0), Vec2(0.5f), Vec2(0),
                               Vec2(kBubbleSizes[i]));
    AddImage(bubble, Rgb(0xFFFFFF, 0.06f), "Pictures/Circle");
    _video.bubbles[i] = bubble.GetComponent<RectTransform>();
  }

  SceneObject& content = Node(engine, "Content", root, Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(0));
  _video.content = content.GetComponent<RectTransform>();

  SceneObject& card = Centred(engine, "Card", content, Vec2(0, 90), Vec2(640, 600));
  AddImage(card, Rgb(0x1B1140, 0.92f), "", 36.0f);
  for (std::size_t i = 0; i + 1 < kCourse.size(); ++i) {
    const Vec2 from = kCourse[i], to = kCourse[i + 1];
    // The tile is as long as its segment plus one tile width, so it reaches 46 units past both
    // ends and neighbours overlap at the corner. The first is 440 + 92 = 532 wide and 92 high.
    const Vec2 size = glm::abs(to - from) + Vec2(kTileWidth);
    AddImage(Centred(engine, "Tile", card, (from + to) * 0.5f, size), Rgb(kTileColors[i]), "", 20.0f);
  }
  SceneObject& exit = Centred(engine, "Exit", card, kCourse.back(), Vec2(112));
  AddImage(exit, Rgb(0x4CFFB0), "Pictures/Ring");
  AddImage(Centred(engine, "Glow", exit, Vec2(0), Vec2(80)), Rgb(0x4CFFB0, 0.3f), "Pictures/Circle");
  _video.exit = exit.GetComponent<RectTransform>();
  for (int i = 0; i < VideoParts::kDiamonds; ++i) {
    SceneObject& diamond = Centred(engine, "Diamond", card, PointOnCourse(MiddleOfTile(i)), Vec2(44));
    _video.diamonds[i] = &AddImage(diamond, Rgb(0xFFE45C), "Pictures/Icons/Star");
  }
  // Siblings draw in order: the shadow first, then the ball over it.
  SceneObject& shadow = Centred(engine, "Shadow", card, kCourse.front() + kShadowOffset, Vec2(kBallSize));
  AddImage(shadow, Rgb(0x000000, 0.35f), "Pictures/Circle");
  SceneObject& ball = Centred(engine, "Ball", card, kCourse.front(), Vec2(kBallSize));
  AddImage(ball, Rgb(0xF5F7FF), "Pictures/Circle");
  SceneObject& spot = Centred(engine, "Spot", ball, Vec2(0), Vec2(18));
  AddImage(spot, Rgb(0xFF4F9A), "Pictures/Circle");
  _video.shadow = shadow.GetComponent<RectTransform>();
  _video.ball = ball.GetComponent<RectTransform>();
  _video.ballSpot = spot.GetComponent<RectTransform>();

  _video.title = &AddText(Centred(engine, "Title", content, Vec2(0, -290), Vec2(680, 110)), 84, TextAlign::Center,
                          Rgb(0xFFFFFF));
  Text& message =
      AddText(Centred(engine, "Message", content, Vec2(0, -390), Vec2(660, 90)), 30, TextAlign::Center, Rgb(0xFFFFFF, 0.85f));
  message.SetWrap(true);
  _video.message = &message;

  SceneObject& ring = Node(engine, "Countdown", content, Vec2(0, 1), Vec2(0, 1), Vec2(0, 1), Vec2(28, -28), Vec2(92));
  AddImage(ring, Rgb(0xFFFFFF, 0.9f), "Pictures/Ring");
  _video.countdown = &AddText(ring, 42, TextAlign::Center, Rgb(0xFFFFFF));
  SceneObject& caption =
      Node(engine, "CountdownCaption", content, Vec2(0, 1), Vec2(0, 1), Vec2(0, 1), Vec2(136, -28), Vec2(340, 92));
  AddText(caption, 26, TextAlign::Left, Rgb(0xFFFFFF, 0.8f)).SetText("until your reward");

  SceneObject& close =
      Node(engine, CLOSE_BUTTON_NAME, content, Vec2(1, 1), Vec2(1, 1), Vec2(1, 1), Vec2(-28, -28), Vec2(92));
  AddImage(close, Rgb(0xFFFFFF, 0.16f), "Pictures/Circle", 0.0f, true);
  AddImage(Centred(engine, "Icon", close, Vec2(0), Vec2(40)), Rgb(0xFFFFFF), "Pictures/Icons/Close");
  _video.close = &close.AddComponent<Button>();
  // The service is looked up at the click and not captured, so the handler copes with having none.
  // The scene is captured by reference and must outlive the button.
  _video.close->onClick().AddListener([&engine] {
    if (LocalAdService* ads = engine.service<LocalAdService>()) ads->Skip();
  });

  // MirrorVideo repeats the width of 560 for the full bar; change both together.
  SceneObject& track =
      Node(engine, "Progress", content, Vec2(0.5f, 0), Vec2(0.5f, 0), Vec2(0.5f, 0), Vec2(0, 56), Vec2(560, 12));
  AddImage(track, Rgb(0xFFFFFF, 0.15f), "", 6.0f);
  SceneObject& fill = Node(engine, "Fill", track, Vec2(0), Vec2(0, 1), Vec2(0, 0.5f), Vec2(0), Vec2(0, 0));
  AddImage(fill, Rgb(0xFF4F9A), "", 6.0f);
  _video.progress = fill.GetComponent<RectTransform>();
  _video.root = &root;
}

void LocalAdView::MirrorBanner(const LocalAdService& ads) {
  const LocalAdService::BannerState& state = ads.Banner();
  // Set before the return, so that a banner that stops showing is hidden.
  _banner.root->SetActive(state.showing);
  if (!state.showing) return;
  if (const LocalAdPlacement* placement = ads.Placement(state.placementId)) {
    _banner.title->SetText(placement->title);
    _banner.message->SetText(placement->message);
  }
  const bool top = state.position == BannerPosition::TopCenter;
  // Anchor and pivot share one value, so the strip hangs from the top edge or stands on the bottom
  // edge, 8 units inside it. They are set again on each frame it shows, because the position can
  // change.
  const Vec2 anchor(0.5f, top ? 1.0f : 0.0f);
  _banner.strip->SetAnchors(anchor, anchor);
  _banner.strip->SetPivot(anchor);
  _banner.strip->SetLocalPosition(Vec3(0.0f, top ? -8.0f : 8.0f, 0.0f));
}

void LocalAdView::MirrorVideo(Scene& engine, const LocalAdService& ads) {
  const LocalAdService::VideoState state = ads.Video();
  _video.root->SetActive(state.showing);
  if (!state.showing) return;
  if (const LocalAdPlacement* placement = ads.Placement(state.placementId)) {
    _video.title->SetText(placement->title);
    _video.message->SetText(placement->message);
  }

  // The backdrop fills the screen; everything that must be read or reached stays inside the safe area.
  const Screen& screen = UiSystem::Of(engine).screen();
  if (screen.size.x > 0.0f && screen.size.y > 0.0f) {
    // Screen pixels count downwards and anchors upwards, hence the 1 - y and the swap of min and
    // max. With a height of 2000 and a safe area from 100 to 1960, the anchors run from 0.02 to
    // 0.95.
    _video.content->SetAnchors(Vec2(screen.safeAreaMin.x / screen.size.x, 1.0f - screen.safeAreaMax.y / screen.size.y),
                               Vec2(screen.safeAreaMax.x / screen.size.x, 1.0f - screen.safeAreaMin.y / screen.size.y));
  }

  const float t = static_cast<float>(state.elapsed);
  // The lower bound keeps the divisions below from dividing by zero when a clip has no length.
  const float duration = std::max(static_cast<float>(state.duration), 0.001f);
  // Rounds up, so a 5-second clip starts at 5 and shows 1 during its last second. The small
  // subtraction stops a rounding error such as 4.00001 from showing as 5.
  const int secondsLeft = std::max(0, static_cast<int>(std::ceil(duration - t - 1e-4f)));
  _video.countdown->SetText(std::to_string(secondsLeft));
  _video.progress->SetSize(Vec2(560.0f * std::clamp(t / duration, 0.0f, 1.0f), 0.0f));
  _video.close->SetInteractable(state.canSkip);

  // The ball rolls the course, easing in and out, picking up the diamonds on its way, and rests in the exit.
  const float s = std::clamp(t / (duration * kRollShare), 0.0f, 1.0f);
  // Smoothstep: the ball starts and stops at zero speed. In a 10-second clip the roll lasts 8.5
  // seconds; at 4.25, s is 0.5 and the distance is half of 1720, or 860, the middle of the third
  // tile.
  const float distance = CourseLength() * s * s * (3.0f - 2.0f * s);
  const Vec2 at = PointOnCourse(distance);
  _video.ball->SetLocalPosition(Vec3(at, 0.0f));
  _video.shadow->SetLocalPosition(Vec3(at + kShadowOffset, 0.0f));
  // Distance over the radius of 32, so a full turn takes about 201 units. The spot circles 15
  // units from the centre and, with its own radius of 9, stays inside the ball.
  const float turn = distance / (kBallSize * 0.5f);  // radians rolled
  _video.ballSpot->SetLocalPosition(Vec3(std::cos(turn) * 15.0f, std::sin(turn) * 15.0f, 0.0f));
  for (int i = 0; i < VideoParts::kDiamonds; ++i) {
    Image& diamond = *_video.diamonds[i];
    // 0 until the ball reaches the tile's middle, 1 once it is 60 units past. The diamond fades
    // and grows over that stretch; since this is worked out afresh each frame, a new clip starts
    // with full diamonds again.
    const float passed = std::clamp((distance - MiddleOfTile(i)) / 60.0f, 0.0f, 1.0f);
    Color color = diamond.color();
    color.a = 1.0f - passed;
    diamond.SetColor(color);
    const float bob = 1.0f + 0.08f * std::sin(4.0f * t + static_cast<float>(i)) + 0.7f * passed;
    diamond.transform().SetLocalScale(Vec3(bob, bob, 1.0f));
  }
  const float pulse = 1.0f + 0.08f * std::sin(2.0f * kPi * 1.2f * t);
  _video.exit->transform().SetLocalScale(Vec3(pulse, pulse, 1.0f));
  for (int i = 0; i < VideoParts::kBubbles; ++i) {
    const float x = (static_cast<float>(i) - 1.5f) * 230.0f;
    // Bubbles start 400 units apart and climb at 90, 117, 144 and 171 units per second. fmod wraps
    // at 1700, so y runs from -150 to 1550, and even the largest, with a radius of 110, comes back
    // below the bottom edge.
    const float rise = std::fmod(90.0f * t * (1.0f + 0.3f * static_cast<float>(i)) + 400.0f * static_cast<float>(i), 1700.0f);
    _video.bubbles[i]->SetLocalPosition(Vec3(x, rise - 150.0f, 0.0f));
  }
}

}  // namespace engine::ui
