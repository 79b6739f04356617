/*
 * Shows the local games service's leaderboards and achievements as two full-screen lists.
 * BeginFrame hands the service callbacks that end in Open, which only records what to show;
 * AfterRoutines then builds missing panels, handles the back keys and scrolling, and fills the
 * visible rows from the service. Both lists share one Panel layout and one RowContent form, so a
 * row slot is reused for whatever index _first brings to it. _first is the index of the top row;
 * opening, keys and drags all move it before AfterRoutines clamps it.
 */
#include "engine/ui/LocalGamesView.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/input/InputState.h"
#include "engine/scene/Scene.h"
#include "engine/services/LocalGamesService.h"
#include "engine/ui/Button.h"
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

constexpr Vec2 kPanelSize(680, 1240);
constexpr float kRowsTop = 150.0f;  // below the title and the close button
constexpr float kRowHeight = 88.0f;
constexpr std::uint32_t kInk = 0xFFFFFF;
constexpr std::uint32_t kAccent = 0xFFC23A;

// What one row of a list shows.
struct RowContent {
  // LeaderboardRows and AchievementRows fill these by position in braces, so changing the order of
  // the fields would put texts in the wrong columns.
  std::string left, name, detail, right;
  bool marked = false;  // the player's own row
  bool lit = false;     // an unlocked achievement
};

bool BackPressed(const Scene& engine) {
  const InputState* input = engine.service<InputState>();
  return input && (input->KeyPressed(Key::Escape) || input->PadPressed(PadButton::B) ||
                   input->PadPressed(PadButton::Back));
}

int ScrollStep(const Scene& engine) {
  const InputState* input = engine.service<InputState>();
  if (!input) return 0;
  // Keyboard and pad in one direction count as one step, and up with down cancels to 0.
  int step = 0;
  if (input->KeyPressed(Key::Down) || input->PadPressed(PadButton::DPadDown)) ++step;
  if (input->KeyPressed(Key::Up) || input->PadPressed(PadButton::DPadUp)) --step;
  return step;
}

std::vector<RowContent> LeaderboardRows(const LocalGamesService& games, std::string_view leaderboardId) {
  std::vector<RowContent> rows;
  for (const LeaderboardEntry& entry : games.Standings(leaderboardId)) {
    rows.push_back({std::to_string(entry.rank), entry.playerName, "", std::to_string(entry.score), entry.isPlayer});
  }
  // A player without a standing gets a row of their own at the end. That also ensures a marked
  // row, which AfterRoutines needs when it scrolls to the player.
  const bool ranked = std::any_of(rows.begin(), rows.end(), [](const RowContent& row) { return row.marked; });
  if (!ranked) rows.push_back({"-", games.config().playerName, "", "no score yet", true});
  return rows;
}

std::vector<RowContent> AchievementRows(const LocalGamesService& games) {
  std::vector<RowContent> rows;
  const LocalGamesServiceConfig& config = games.config();
  for (const LocalAchievementText& text : config.achievementTexts) {
    const auto state = games.Achievements().find(text.id);
    const bool unlocked = state != games.Achievements().end() && state->second.unlocked;
    std::string status = unlocked ? "Unlocked" : "Locked";
    // A locked achievement with a target shows its progress, such as 3/10, or 0/10 when the
    // service holds no state for it. Unlocked ones, and those without a target, keep the word.
    if (auto target = config.achievementTargets.find(text.id); !unlocked && target != config.achievementTargets.end()) {
      const int steps = state != games.Achievements().end() ? state->second.steps : 0;
      status = std::to_string(steps) + "/" + std::to_string(target->second);
    }
    rows.push_back({"", text.name, text.description, status, false, unlocked});
  }
  return rows;
}

}  // namespace

LocalGamesView& LocalGamesView::Install(Scene& engine) {
  if (LocalGamesView* existing = engine.system<LocalGamesView>()) return *existing;
  return engine.AddSystem(std::make_unique<LocalGamesView>());
}

const char* LocalGamesView::openName() const {
  switch (_open) {
    case View::Leaderboard: return "leaderboard";
    case View::Achievements: return "achievements";
    case View::None: break;
  }
  return nullptr;
}

void LocalGamesView::BeginFrame(Scene& engine) {
  LocalGamesService* games = engine.service<LocalGamesService>();
  // Comparing with _attached registers the callbacks once per service, and again if another one
  // takes its place. They capture this, so the view must live as long as the service may call
  // them.
  if (!games || games == _attached) return;
  _attached = games;
  games->SetLeaderboardView([this](std::string_view id) { Open(View::Leaderboard, std::string(id)); });
  games->SetAchievementsView([this] { Open(View::Achievements, {}); });
}

void LocalGamesView::Open(View view, std::string leaderboardId) {
  // Nothing is built or shown here; the next AfterRoutines does that. The old drag is dropped
  // because its start row belongs to the previous list.
  _open = view;
  _leaderboardId = std::move(leaderboardId);
  _first = 0;
  _drag.reset();
  _scrollToPlayer = view == View::Leaderboard;
}

void LocalGamesView::Close() {
  _open = View::None;
  // At once: a tap later in this frame must not be stopped by a view already closed.
  if (_leaderboard.root) _leaderboard.root->SetActive(false);
  if (_achievements.root) _achievements.root->SetActive(false);
}

void LocalGamesView::AfterRoutines(Scene& engine) {
  const LocalGamesService* games = engine.service<LocalGamesService>();
  if (!games) return;
  if (!_leaderboard.root) _leaderboard = Build(engine, LEADERBOARD_NAME, CLOSE_LEADERBOARD_NAME, "LEADERBOARD", false);
  if (!_achievements.root) {
    _achievements = Build(engine, ACHIEVEMENTS_NAME, CLOSE_ACHIEVEMENTS_NAME, "ACHIEVEMENTS", true);
  }
  if (_open != View::None && BackPressed(engine)) Close();
  _leaderboard.root->SetActive(_open == View::Leaderboard);
  _achievements.root->SetActive(_open == View::Achievements);
  if (_open == View::None) return;

  Panel& panel = _open == View::Leaderboard ? _leaderboard : _achievements;
  const std::vector<RowContent> rows =
      _open == View::Leaderboard ? LeaderboardRows(*games, _leaderboardId) : AchievementRows(*games);
  const int count = static_cast<int>(rows.size());
  if (_scrollToPlayer) {
    const auto player = std::find_if(rows.begin(), rows.end(), [](const RowContent& row) { return row.marked; });
    // Puts the player about halfway down the visible rows. For a player near the top the result
    // can be negative, and the clamp below corrects it.
    _first = static_cast<int>(player - rows.begin()) - ROWS / 2;
    _scrollToPlayer = false;
  }
  _first += ScrollStep(engine);
  // A drag sets _first outright, so on a frame with a drag movement it overrides the key step
  // added above.
  FollowDrag(engine, panel);
  // The inner max keeps the upper bound from going below 0, which std::clamp does not allow; a
  // list shorter than ROWS therefore stays at its first row.
  _first = std::clamp(_first, 0, std::max(0, count - ROWS));

  FitSafeArea(engine, panel);
  for (int i = 0; i < ROWS; ++i) {
    Row& slot = panel.rows[i];
    const int index = _first + i;
    slot.object->SetActive(index < count);
    // Skipping the spare slots keeps index inside rows.
    if (index >= count) continue;
    const RowContent& row = rows[static_cast<std::size_t>(index)];
    slot.left->SetText(row.left);
    slot.name->SetText(row.name);
    slot.detail->SetText(row.detail);
    slot.right->SetText(row.right);
    slot.marker->SetActive(row.marked);
    slot.background->SetColor(row.marked ? Rgb(kAccent, 0.3f) : Rgb(kInk, 0.07f));
    slot.icon->SetColor(row.lit ? Rgb(kAccent) : Rgb(kInk, 0.2f));
  }
}

void LocalGamesView::FollowDrag(Scene& engine, const Panel& panel) {
  const InputState* input = engine.service<InputState>();
  if (!input) return;
  UiSystem& ui = UiSystem::Of(engine);
  const float rowPixels = kRowHeight * ui.canvasScale();
  for (const PointerEvent& e : input->pointerEvents()) {
    if (e.type == PointerEvent::Type::Down) {
      const std::optional<PixelRect> list = ui.RectOf(*panel.card);
      // Remembers where the finger and the list were. A later press on the card replaces the drag,
      // so the newest finger leads.
      if (list && list->Contains(e.position)) _drag = Drag{e.id, e.position.y, _first};
      continue;
    }
    if (!_drag || e.id != _drag->pointer || rowPixels <= 0.0f) continue;
    // Pixels grow downwards: a finger moving up brings the later rows into view.
    _first = _drag->startFirst + static_cast<int>(std::lround((_drag->startY - e.position.y) / rowPixels));
    if (e.type == PointerEvent::Type::Up) _drag.reset();
  }
}

void LocalGamesView::FitSafeArea(Scene& engine, Panel& panel) {
  // The backdrop fills the screen; the list and its close button stay inside the safe area.
  const Screen& screen = UiSystem::Of(engine).screen();
  if (screen.size.x <= 0.0f || screen.size.y <= 0.0f) return;
  // Pixel y grows downwards and anchor y upwards, so the bottom anchor comes from safeAreaMax and
  // the top one from safeAreaMin.
  panel.content->GetComponent<RectTransform>()->SetAnchors(
      Vec2(screen.safeAreaMin.x / screen.size.x, 1.0f - screen.safeAreaMax.y / screen.size.y),
      Vec2(screen.safeAreaMax.x / screen.size.x, 1.0f - screen.safeAreaMin.y / screen.size.y));
}

// twoLines picks the achievement layout: an icon, a name with a description below it, and a short
// status. Otherwise a row shows rank, name and score on one line.
LocalGamesView::Panel LocalGamesView::Build(Scene& engine, const char* rootName, const char* closeName,
                                            const char* title, bool twoLines) {
  Panel panel;
  SceneObject& root = detail::Root(engine, rootName, ORDER, false);
  AddImage(Node(engine, "Backdrop", root, Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(0)), Rgb(0x0E0826, 0.94f), "",
           0.0f, true);
  SceneObject& content = Node(engine, "Content", root, Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(0));
  SceneObject& card = Centred(engine, "Card", content, Vec2(0), kPanelSize);
  AddImage(card, Rgb(0x1B1140), "", 36.0f);
  SceneObject& heading =
      Node(engine, "Title", card, Vec2(0, 1), Vec2(0, 1), Vec2(0, 1), Vec2(36, -34), Vec2(500, 80));
  panel.title = &AddText(heading, 54, TextAlign::Left, Rgb(kInk));
  panel.title->SetText(title);

  SceneObject& close = Node(engine, closeName, card, Vec2(1, 1), Vec2(1, 1), Vec2(1, 1), Vec2(-28, -28), Vec2(92));
  AddImage(close, Rgb(kInk, 0.16f), "Pictures/Circle", 0.0f, true);
  AddImage(Centred(engine, "Icon", close, Vec2(0), Vec2(40)), Rgb(kInk), "Pictures/Icons/Close");
  close.AddComponent<Button>().onClick().AddListener([this] { Close(); });

  // The name starts clear of what stands to its left: the icon ends at 20 + 48 = 68, the rank text
  // at 20 + 70 = 90.
  const float nameX = twoLines ? 84.0f : 100.0f;
  for (int i = 0; i < ROWS; ++i) {
    Row& row = panel.rows[i];
    // Row i hangs 150 + 88 * i below the card's top, so row 3 is at -414. It is 80 high, which
    // leaves a gap of 8 to the next.
    SceneObject& slot = Node(engine, ("Row" + std::to_string(i)).c_str(), card, Vec2(0.5f, 1), Vec2(0.5f, 1),
                             Vec2(0.5f, 1), Vec2(0, -kRowsTop - kRowHeight * static_cast<float>(i)),
                             Vec2(kPanelSize.x - 40.0f, kRowHeight - 8.0f));
    row.object = &slot;
    row.background = &AddImage(slot, Rgb(kInk, 0.07f), "", 14.0f);
    SceneObject& marker =
        Node(engine, "Marker", slot, Vec2(0, 0.5f), Vec2(0, 0.5f), Vec2(0, 0.5f), Vec2(0, 0), Vec2(8, kRowHeight - 8.0f));
    AddImage(marker, Rgb(kAccent), "", 4.0f);
    row.marker = &marker;
    SceneObject& icon = Node(engine, "Icon", slot, Vec2(0, 0.5f), Vec2(0, 0.5f), Vec2(0, 0.5f), Vec2(20, 0), Vec2(48));
    row.icon = &AddImage(icon, Rgb(kInk, 0.2f), "Pictures/Icons/Star");
    // Icon and rank share the same place: the leaderboard hides the icon, and AchievementRows
    // leaves the rank text empty.
    icon.SetActive(twoLines);
    row.left = &AddText(Node(engine, "Rank", slot, Vec2(0, 0.5f), Vec2(0, 0.5f), Vec2(0, 0.5f), Vec2(20, 0),
                             Vec2(70, 50)),
                        30, TextAlign::Left, Rgb(kInk, 0.8f));
    const float nameY = twoLines ? 16.0f : 0.0f;
    row.name = &AddText(Node(engine, "Name", slot, Vec2(0, 0.5f), Vec2(0, 0.5f), Vec2(0, 0.5f), Vec2(nameX, nameY),
                             Vec2(twoLines ? 380 : 320, 40)),
                        twoLines ? 28 : 32, TextAlign::Left, Rgb(kInk));
    // Takes the rest of the row's width: 680 - 40 - 84 - 20 = 536 for achievements.
    // LeaderboardRows leaves this text empty.
    row.detail = &AddText(Node(engine, "Description", slot, Vec2(0, 0.5f), Vec2(0, 0.5f), Vec2(0, 0.5f),
                               Vec2(nameX, -18), Vec2(kPanelSize.x - 40.0f - nameX - 20.0f, 30)),
                          20, TextAlign::Left, Rgb(kInk, 0.7f));
    // Beside the name, clear of the description below it.
    row.right = &AddText(Node(engine, "Status", slot, Vec2(1, 0.5f), Vec2(1, 0.5f), Vec2(1, 0.5f), Vec2(-20, nameY),
                              Vec2(twoLines ? 130 : 220, 44)),
                         twoLines ? 24 : 32, TextAlign::Right, Rgb(kInk));
  }
  panel.root = &root;
  panel.content = &content;
  panel.card = &card;
  return panel;
}

}  // namespace engine::ui
