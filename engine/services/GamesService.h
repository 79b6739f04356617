#pragma once
// An online games service: sign-in of the player, leaderboards and achievements.
//
// Every call returns at once. Results come through the callbacks, never inside the call itself: the
// service queues them and delivers them from Pump(), which the engine calls once per frame on the main
// thread. An empty callback is allowed wherever the caller does not care about the outcome.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

struct LeaderboardEntry {
  std::string playerName;
  int rank = -1;  // 1 is the best; -1 when unranked
  std::int64_t score = 0;
  bool isPlayer = false;  // the signed-in player's own entry
};

// One page of a leaderboard, centred on the player.
struct LeaderboardPage {
  bool ok = false;                        // false when the page could not be loaded
  std::vector<LeaderboardEntry> rows;     // best first
  std::optional<LeaderboardEntry> player;  // the player's own entry; absent when the player has no score
};

class GamesService {
 public:
  using ResultCallback = std::function<void(bool success)>;
  using PageCallback = std::function<void(const LeaderboardPage& page)>;

  virtual ~GamesService() = default;

  // Makes this service the game's active online platform. Call once before SignIn.
  virtual void Activate() = 0;
  // Signs the local player in; the callback gets whether that worked.
  virtual void SignIn(ResultCallback done) = 0;
  virtual bool IsSignedIn() const = 0;

  // Reports a score; the leaderboard keeps the player's best. The callback gets whether it was taken.
  virtual void SubmitScore(std::string_view leaderboardId, std::int64_t score, ResultCallback done) = 0;
  // Loads `rows` entries of the all-time public leaderboard centred on the player, with their ranks.
  virtual void LoadPlayerCenteredScores(std::string_view leaderboardId, int rows, PageCallback done) = 0;

  // Adds steps to an incremental achievement, which unlocks when it reaches its target.
  virtual void IncrementAchievement(std::string_view achievementId, int steps, ResultCallback done) = 0;
  virtual void UnlockAchievement(std::string_view achievementId, ResultCallback done) = 0;

  // Opens the service's own views over the game.
  virtual void ShowLeaderboardUI(std::string_view leaderboardId) = 0;
  virtual void ShowAchievementsUI() = 0;

  // Delivers the callbacks queued since the last call. The engine calls it once per frame.
  virtual void Pump() = 0;

  // State for the run's report: {"signedIn", "achievements": {id: {...}}, "leaderboards": {id: [...]}}.
  virtual nlohmann::json ReportState() const = 0;
};

}  // namespace engine
