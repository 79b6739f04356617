#pragma once
// The game's thin wrapper of the online games service (the one the app provides to the engine): sign-in,
// the leaderboard GameData::LEADERBOARD_ID and the achievements. Every call returns at once; results come
// through the callbacks on a later frame. Without a service the calls say so once in the log and the
// callbacks report failure.
#include <functional>
#include <string>

#include "engine/services/GamesService.h"
#include "engine/services/LocalGamesService.h"
#include "engine/scene/Component.h"

namespace game {

class GamesServiceController : public engine::Component {
 public:
  using ResultCallback = std::function<void(bool success)>;
  using LeaderboardDataCallback = std::function<void(const engine::LeaderboardPage& data)>;

  static void Activate();
  static void Authenticate(ResultCallback callback);
  static void SaveScoreInLeaderboard(int score, ResultCallback callback);
  static void ShowLeaderboard();
  // One row of the all-time leaderboard centred on the player; data.player holds the player's entry and
  // rank (absent, or rank -1, when the player is unranked).
  static void GetAndroidUserLeaderboardData(LeaderboardDataCallback callback);
  static void IncrementAchievement(const std::string& achievementId, int steps);
  static void UnlockAchievement(const std::string& achievementId);
  static void ShowAchievements();

  // How the local games service is set up for this game: the steps of the incremental achievements, the
  // field of rival scores on the leaderboard, and the names and descriptions its own views give the twelve
  // achievements.
  //   ACHIEVEMENT_WELCOME       1 life lost      ACHIEVEMENT_DIE_HARD    50 lives lost
  //   ACHIEVEMENT_DIE_HARDER  250 lives lost     ACHIEVEMENT_INVESTOR   200 blue diamonds
  //   ACHIEVEMENT_ROLLING_TIME 1000 km (about half of a first play-through at ordinary speeds)
  static engine::LocalGamesServiceConfig LocalServiceConfig();
};

}  // namespace game
