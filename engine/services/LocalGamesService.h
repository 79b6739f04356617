#pragma once
// A games service that works without a network: the local player, leaderboards holding the player's
// best score among a fixed field of rivals, and achievements, all kept in "games-service.json" of the
// data directory (a damaged file is moved aside and reported, as with stored settings). The changes of
// a frame make one atomic write, handed to a writer thread at the next Pump, so the frame never waits
// for the device; a result callback is still told only once the change it reports is on the device.
// Sign-in is not stored: it is asked for again each run.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/GamesService.h"
#include "engine/services/detail/CallbackQueue.h"
#include "engine/storage/BackgroundFileWriter.h"

namespace engine {

// How the service's own achievements view names one achievement.
struct LocalAchievementText {
  std::string id;
  std::string name;
  std::string description;
};

struct LocalGamesServiceConfig {
  // The achievements the service's own view lists, in this order.
  std::vector<LocalAchievementText> achievementTexts;
  // Steps that complete each incremental achievement; ids not listed are unlocked in one go.
  std::map<std::string, int, std::less<>> achievementTargets;
  // Other players on every leaderboard with fixed scores, so the player's rank rises as the best
  // score does. With none, the player is always first.
  std::vector<LeaderboardEntry> rivals;
  std::string playerName = "You";
  // Like an online service, refuse scores and achievements until SignIn has succeeded.
  bool requireSignIn = true;
};

class LocalGamesService final : public GamesService {
 public:
  static constexpr const char* FILE_NAME = "games-service.json";

  // Opens the stored state in `dataDir`; an empty path keeps everything in memory only.
  LocalGamesService(const std::filesystem::path& dataDir, LocalGamesServiceConfig config);
  // Writes what changed since the last Pump and waits for the file.
  ~LocalGamesService() override;
  LocalGamesService(const LocalGamesService&) = delete;
  LocalGamesService& operator=(const LocalGamesService&) = delete;

  void Activate() override;
  void SignIn(ResultCallback done) override;
  bool IsSignedIn() const override { return _signedIn; }
  void SubmitScore(std::string_view leaderboardId, std::int64_t score, ResultCallback done) override;
  void LoadPlayerCenteredScores(std::string_view leaderboardId, int rows, PageCallback done) override;
  void IncrementAchievement(std::string_view achievementId, int steps, ResultCallback done) override;
  void UnlockAchievement(std::string_view achievementId, ResultCallback done) override;
  void ShowLeaderboardUI(std::string_view leaderboardId) override;
  void ShowAchievementsUI() override;
  // Hands the changes made since the last call to the writer, then delivers the queued callbacks.
  void Pump() override;
  nlohmann::json ReportState() const override;

  // A UI that draws the service's views attaches here; without one the requests are only logged. Before
  // sign-in (when it is required) the views are refused, like scores and achievements.
  void SetLeaderboardView(std::function<void(std::string_view leaderboardId)> open) { _openLeaderboard = std::move(open); }
  void SetAchievementsView(std::function<void()> open) { _openAchievements = std::move(open); }

  // Read access for views and tests.
  const LocalGamesServiceConfig& config() const { return _config; }
  struct Achievement {
    int steps = 0;
    bool unlocked = false;
  };
  const std::map<std::string, Achievement, std::less<>>& Achievements() const { return _achievements; }
  // Every entry of a leaderboard with its rank, best first: the rivals and the player's best.
  std::vector<LeaderboardEntry> Standings(std::string_view leaderboardId) const;

 private:
  bool CheckSignedIn(const char* operation) const;
  // The stored state changed: it is written at the next Pump, and `done` learns there whether it was.
  void Changed(ResultCallback& done);
  void Save();
  // Logs the first of a run of failed writes.
  void NoteWrite(bool ok, const std::string& error);
  void Finish(ResultCallback& done, bool success);

  LocalGamesServiceConfig _config;
  std::filesystem::path _path;
  std::unique_ptr<BackgroundFileWriter> _writer;  // none when progress is kept in memory only
  bool _unsaved = false;
  bool _callbacksAwaitWrite = false;  // a queued callback reports the outcome of the next write
  bool _lastWriteOk = true;           // what those callbacks are told
  bool _lastSaveFailed = false;
  bool _activated = false;
  bool _signedIn = false;
  std::map<std::string, std::int64_t, std::less<>> _bestScores;
  std::map<std::string, Achievement, std::less<>> _achievements;
  std::function<void(std::string_view)> _openLeaderboard;
  std::function<void()> _openAchievements;
  detail::CallbackQueue _queue;
};

}  // namespace engine
