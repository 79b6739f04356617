#pragma once
// Draws the local games service's own views (LocalGamesService::ShowLeaderboardUI, ShowAchievementsUI) in the
// interface:
//   the leaderboard: rank, name and score of the field of rivals and the player, best first, the player's row
//     marked (its "Marker" object is active); a player without a score yet is listed last, unranked;
//   the achievements: every achievement the service's config names (LocalAchievementText), in that order, with
//     its name, description and "Unlocked", the steps so far of an incremental one ("12/50"), or "Locked".
// Each is a full-screen persistent canvas built in code on the first frame that has the service, over the game's
// screens and the ads and below the full-screen fades (ORDER). Its backdrop stops every tap meant for what is
// under it; its close button (CLOSE_LEADERBOARD_NAME, CLOSE_ACHIEVEMENTS_NAME) takes the keyboard focus.
// Escape, a controller's B or Back button close it too. A list longer than its ROWS rows scrolls with the
// up and down keys, the d-pad, or a drag on the list by whole rows; the leaderboard opens scrolled to the player's
// row. The rows follow the service on every frame while a view is open, and a view stays open across scene loads.
#include <optional>
#include <string>

#include "engine/scene/Ref.h"
#include "engine/scene/Subsystem.h"

namespace engine {
class LocalGamesService;
class SceneObject;
}

namespace engine::ui {

class Image;
class Text;

class LocalGamesView final : public Subsystem {
 public:
  static constexpr int ORDER = 850;
  static constexpr int ROWS = 12;
  static constexpr const char* LEADERBOARD_NAME = "GamesLeaderboard";
  static constexpr const char* ACHIEVEMENTS_NAME = "GamesAchievements";
  static constexpr const char* CLOSE_LEADERBOARD_NAME = "BtnCloseLeaderboard";
  static constexpr const char* CLOSE_ACHIEVEMENTS_NAME = "BtnCloseAchievements";

  enum class View { None, Leaderboard, Achievements };

  // Adds the view to the engine (once; a later call returns the first). Call it at start-up, like UiSystem.
  static LocalGamesView& Install(Scene& engine);

  View open() const { return _open; }
  // "leaderboard" or "achievements"; null when none is open.
  const char* openName() const;
  // The root objects of the two canvases; null until built.
  SceneObject* leaderboard() const { return _leaderboard.root.get(); }
  SceneObject* achievements() const { return _achievements.root.get(); }
  // The entry shown in the top row of the open list.
  int firstRow() const { return _first; }

  // Attaches to the engine's LocalGamesService, so that its Show calls open the views here.
  void BeginFrame(Scene& engine) override;
  // Builds the canvases, closes the open view on the back keys, scrolls it, and fills its rows.
  void AfterRoutines(Scene& engine) override;

 private:
  struct Row {
    Ref<SceneObject> object;
    Ref<Image> background, icon;
    Ref<SceneObject> marker;
    Ref<Text> left, name, detail, right;
  };
  struct Panel {
    Ref<SceneObject> root;
    Ref<SceneObject> content;  // follows the safe area
    Ref<SceneObject> card;     // the list's own area, where a drag scrolls
    Ref<Text> title;
    Row rows[ROWS];
  };

  Panel Build(Scene& engine, const char* rootName, const char* closeName, const char* title, bool twoLines);
  void Open(View view, std::string leaderboardId);
  void Close();
  struct Drag {
    int pointer = 0;
    float startY = 0.0f;  // pixels
    int startFirst = 0;
  };
  void FitSafeArea(Scene& engine, Panel& panel);
  void FollowDrag(Scene& engine, const Panel& panel);

  LocalGamesService* _attached = nullptr;
  View _open = View::None;
  std::string _leaderboardId;
  int _first = 0;
  bool _scrollToPlayer = false;
  std::optional<Drag> _drag;
  Panel _leaderboard;
  Panel _achievements;
};

}  // namespace engine::ui
