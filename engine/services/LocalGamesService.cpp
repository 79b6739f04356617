/*
 * Holds best scores and achievement progress in memory and mirrors them to a JSON file through a
 * background writer. Calls that change something update the maps at once, mark the state unsaved
 * and queue their callback. Pump then writes all changes together, waits for the write if a
 * callback needs its result, and delivers the queue. Without a writer the same calls work in
 * memory and report success.
 */
#include "engine/services/LocalGamesService.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "engine/core/Log.h"
#include "engine/storage/JsonFile.h"

namespace engine {
namespace {

// File layout: {"leaderboards": {id: best score}, "achievements": {id: {"steps": n, "unlocked": b}}}.
std::string ReadState(const nlohmann::json& document, std::map<std::string, std::int64_t, std::less<>>& best,
                      std::map<std::string, LocalGamesService::Achievement, std::less<>>& achievements) {
  // Returns an empty string for a well-formed document, otherwise a phrase naming the first
  // problem. The maps may be half filled by then, so the caller must drop them on a problem.
  if (!document.is_object()) return "holds " + JsonTypeName(document) + " where an object belongs";
  // A missing section is no error; its map just stays empty.
  if (auto it = document.find("leaderboards"); it != document.end()) {
    if (!it->is_object()) return "has " + JsonTypeName(*it) + " as \"leaderboards\" where an object belongs";
    for (const auto& [id, score] : it->items()) {
      // is_number_integer also accepts unsigned values, and one above the int64 maximum would
      // change its value in the conversion below. So 9223372036854775807 is accepted and
      // 9223372036854775808 is refused.
      if (!score.is_number_integer() ||
          (score.is_number_unsigned() &&
           score.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))) {
        return "has " + JsonTypeName(score) + " as the score of leaderboard \"" + id + "\" where an integer belongs";
      }
      best[id] = score.get<std::int64_t>();
    }
  }
  if (auto it = document.find("achievements"); it != document.end()) {
    if (!it->is_object()) return "has " + JsonTypeName(*it) + " as \"achievements\" where an object belongs";
    for (const auto& [id, entry] : it->items()) {
      const std::string where = "achievement \"" + id + "\"";
      if (!entry.is_object()) return "has " + JsonTypeName(entry) + " as " + where + " where an object belongs";
      // Creates the entry even if both fields are missing; a missing field keeps its default.
      LocalGamesService::Achievement& achievement = achievements[id];
      if (auto steps = entry.find("steps"); steps != entry.end()) {
        // The count must fit an int, so 3000000000 is refused. An unsigned value too large for
        // int64 turns negative in the conversion and fails the first comparison.
        if (!steps->is_number_integer() || steps->get<std::int64_t>() < 0 ||
            steps->get<std::int64_t>() > std::numeric_limits<int>::max()) {
          // Only a number is quoted: the text of a container can be as long as the file.
          const std::string shown = steps->is_number() ? steps->dump() : JsonTypeName(*steps);
          return "has " + shown + " as the steps of " + where + " where a count belongs";
        }
        achievement.steps = steps->get<int>();
      }
      if (auto unlocked = entry.find("unlocked"); unlocked != entry.end()) {
        if (!unlocked->is_boolean()) {
          return "has " + JsonTypeName(*unlocked) + " as the unlocked flag of " + where + " where a boolean belongs";
        }
        achievement.unlocked = unlocked->get<bool>();
      }
    }
  }
  return {};
}

}  // namespace

LocalGamesService::LocalGamesService(const std::filesystem::path& dataDir, LocalGamesServiceConfig config)
    : _config(std::move(config)) {
  // Gives each incremental achievement an entry up front, so the report lists it before any
  // progress is made.
  for (const auto& [id, target] : _config.achievementTargets) {
    assert(target > 0 && "an incremental achievement needs a target of at least one step");
    (void)target;
    _achievements.try_emplace(id);
  }
  // _writer stays null on this path, and Changed takes that as nothing to save.
  if (dataDir.empty()) {
    LogWarning("Games service has no data directory: progress is kept in memory only");
    return;
  }
  _path = dataDir / FILE_NAME;
  const JsonFileOpen opened = OpenJsonFile(_path, "Games service", [this](const nlohmann::json& document) {
    // Reads into local maps so that a problem found halfway leaves the members untouched.
    std::map<std::string, std::int64_t, std::less<>> best;
    std::map<std::string, Achievement, std::less<>> achievements;
    std::string problem = ReadState(document, best, achievements);
    if (problem.empty()) {
      _bestScores = std::move(best);
      // Merged rather than swapped in, so configured achievements that the file lacks keep their
      // fresh entries.
      for (auto& [id, achievement] : achievements) _achievements[id] = achievement;
    }
    return problem;
  });
  // A damaged file that could not be moved aside is left in place: memory only from here.
  if (opened != JsonFileOpen::Locked) _writer = std::make_unique<BackgroundFileWriter>(_path);
}

// Writes changes made since the last Pump, then waits so that a failure of the final write still
// gets logged.
LocalGamesService::~LocalGamesService() {
  if (!_writer) return;
  if (_unsaved) Save();
  std::string error;
  NoteWrite(_writer->Wait(&error), error);
}

// The order matters: save, learn the outcome, then deliver, because the queued callbacks read
// _lastWriteOk when they run.
void LocalGamesService::Pump() {
  // One write covers all changes since the previous Pump. _unsaved is set only when a writer
  // exists, so Save can use it unchecked.
  if (_unsaved) Save();
  std::string error;
  // Waits only when a callback is to report the result; otherwise the branch below just picks up
  // an outcome if there is one. Changed sets this flag only with a writer present.
  if (_callbacksAwaitWrite) {
    _callbacksAwaitWrite = false;
    _lastWriteOk = _writer->Wait(&error);
    NoteWrite(_lastWriteOk, error);
  } else if (const std::optional<bool> ok = _writer ? _writer->TakeOutcome(&error) : std::nullopt) {
    NoteWrite(*ok, error);
  }
  _queue.Deliver();
}

void LocalGamesService::Activate() {
  _activated = true;
  LogInfo("Games service: local service active");
}

void LocalGamesService::SignIn(ResultCallback done) {
  // A missing Activate is only logged; the sign-in still succeeds.
  if (!_activated) LogWarning("Games service: SignIn before Activate");
  // Takes effect at once, so later calls in the same frame already count as signed in, although
  // the callback waits for Pump.
  _signedIn = true;
  LogInfo("Games service: signed in as " + _config.playerName);
  Finish(done, true);
}

void LocalGamesService::SubmitScore(std::string_view leaderboardId, std::int64_t score, ResultCallback done) {
  if (!CheckSignedIn("SubmitScore")) return Finish(done, false);
  auto it = _bestScores.find(leaderboardId);
  // A score that is no improvement succeeds without a write. With a best of 500, submitting 400 or
  // 500 changes nothing, while 501 replaces it.
  if (it != _bestScores.end() && it->second >= score) return Finish(done, true);
  // A first score is stored whatever its value, zero and negative included.
  if (it == _bestScores.end()) {
    _bestScores.emplace(std::string(leaderboardId), score);
  } else {
    it->second = score;
  }
  Changed(done);
}

// When sign-in is required and missing, the callback still gets a page, with ok false and no rows.
void LocalGamesService::LoadPlayerCenteredScores(std::string_view leaderboardId, int rows, PageCallback done) {
  assert(rows >= 1 && "a leaderboard page holds at least one row");
  LeaderboardPage page;
  if (CheckSignedIn("LoadPlayerCenteredScores")) {
    page.ok = true;
    const std::vector<LeaderboardEntry> standings = Standings(leaderboardId);
    // Stays 0 when the player has no score, which gives the top of the board.
    std::size_t first = 0;
    for (std::size_t i = 0; i < standings.size(); ++i) {
      if (!standings[i].isPlayer) continue;
      page.player = standings[i];
      // Puts (rows - 1) / 2 entries above the player, or fewer near the top. With 5 rows and the
      // player at index 6, first is 4 and the page shows ranks 5 to 9.
      first = i - std::min<std::size_t>(i, static_cast<std::size_t>(rows - 1) / 2);
    }
    const std::size_t count = std::min(standings.size(), static_cast<std::size_t>(rows));
    // Pulls the page back near the bottom so it stays full. With 10 entries, 5 rows and the player
    // at index 9, first drops from 7 to 5, giving ranks 6 to 10. count is at most the size, so the
    // subtraction cannot wrap.
    first = std::min(first, standings.size() - count);
    page.rows.assign(standings.begin() + static_cast<std::ptrdiff_t>(first),
                     standings.begin() + static_cast<std::ptrdiff_t>(first + count));
  }
  if (done) _queue.Post([done = std::move(done), page = std::move(page)] { done(page); });
}

void LocalGamesService::IncrementAchievement(std::string_view achievementId, int steps, ResultCallback done) {
  if (!CheckSignedIn("IncrementAchievement")) return Finish(done, false);
  auto target = _config.achievementTargets.find(achievementId);
  // Only achievements with a configured target can be incremented; others go through
  // UnlockAchievement.
  if (target == _config.achievementTargets.end()) {
    LogWarning("Games service: achievement \"" + std::string(achievementId) + "\" is not incremental");
    return Finish(done, false);
  }
  if (steps <= 0) {
    LogWarning("Games service: achievement \"" + std::string(achievementId) + "\" incremented by " +
               std::to_string(steps) + "; steps must be positive");
    return Finish(done, false);
  }
  Achievement& achievement = _achievements[target->first];
  // Further steps on an unlocked achievement succeed without a change or a write.
  if (achievement.unlocked) return Finish(done, true);
  // Written as a subtraction so a huge increment cannot overflow.
  achievement.steps = steps >= target->second - achievement.steps ? target->second : achievement.steps + steps;
  // Steps are capped at the target, so equality is enough. With target 10 and 7 steps done, adding
  // 5 gives 10 and unlocks, while adding 2 gives 9 and does not.
  if (achievement.steps == target->second) {
    achievement.unlocked = true;
    LogInfo("Games service: achievement unlocked: " + target->first);
  }
  Changed(done);
}

void LocalGamesService::UnlockAchievement(std::string_view achievementId, ResultCallback done) {
  if (!CheckSignedIn("UnlockAchievement")) return Finish(done, false);
  auto it = _achievements.find(achievementId);
  // Any id is accepted here; one without an entry gets one on its first unlock.
  if (it == _achievements.end()) it = _achievements.emplace(std::string(achievementId), Achievement{}).first;
  if (it->second.unlocked) return Finish(done, true);
  it->second.unlocked = true;
  // Fills up the steps of an incremental achievement, so saved state and report do not show it
  // unlocked with partial progress.
  if (auto target = _config.achievementTargets.find(achievementId); target != _config.achievementTargets.end()) {
    it->second.steps = target->second;
  }
  LogInfo("Games service: achievement unlocked: " + it->first);
  Changed(done);
}

// As an online service, the views show only a signed-in player's standing.
void LocalGamesService::ShowLeaderboardUI(std::string_view leaderboardId) {
  if (!CheckSignedIn("ShowLeaderboardUI")) return;
  // An attached view is opened directly, inside this call, not through the queue.
  if (_openLeaderboard) return _openLeaderboard(leaderboardId);
  LogInfo("Games service: leaderboard view of \"" + std::string(leaderboardId) + "\" requested (no view attached)");
}

void LocalGamesService::ShowAchievementsUI() {
  if (!CheckSignedIn("ShowAchievementsUI")) return;
  if (_openAchievements) return _openAchievements();
  LogInfo("Games service: achievements view requested (no view attached)");
}

// The same rivals appear on every leaderboard; the player joins only with a stored score. The copy
// keeps the configuration unchanged.
std::vector<LeaderboardEntry> LocalGamesService::Standings(std::string_view leaderboardId) const {
  std::vector<LeaderboardEntry> entries = _config.rivals;
  // Only the entry added below may carry the flag, because LoadPlayerCenteredScores centres on it.
  for (auto& rival : entries) rival.isPlayer = false;
  if (auto it = _bestScores.find(leaderboardId); it != _bestScores.end()) {
    entries.push_back(LeaderboardEntry{_config.playerName, -1, it->second, true});
  }
  // A rival with an equal score got there first and stays ahead.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const LeaderboardEntry& a, const LeaderboardEntry& b) { return a.score > b.score; });
  // Equal scores still get separate ranks: with rivals at 900 and 700 and the player at 700, the
  // player is third.
  for (std::size_t i = 0; i < entries.size(); ++i) entries[i].rank = static_cast<int>(i) + 1;
  return entries;
}

nlohmann::json LocalGamesService::ReportState() const {
  nlohmann::json achievements = nlohmann::json::object();
  for (const auto& [id, achievement] : _achievements) {
    nlohmann::json& entry = achievements[id];
    entry["unlocked"] = achievement.unlocked;
    // Steps and target are reported only for incremental achievements.
    if (auto target = _config.achievementTargets.find(id); target != _config.achievementTargets.end()) {
      entry["steps"] = achievement.steps;
      entry["target"] = target->second;
    }
  }
  nlohmann::json leaderboards = nlohmann::json::object();
  for (const auto& [id, best] : _bestScores) {
    (void)best;
    nlohmann::json& rows = leaderboards[id] = nlohmann::json::array();
    for (const LeaderboardEntry& entry : Standings(id)) {
      rows.push_back({{"name", entry.playerName}, {"rank", entry.rank}, {"score", entry.score}, {"player", entry.isPlayer}});
    }
  }
  return {{"activated", _activated}, {"signedIn", _signedIn}, {"achievements", achievements},
          {"leaderboards", leaderboards}};
}

// Passes without a sign-in when the configuration does not require one. The caller must still
// finish its callback when this returns false.
bool LocalGamesService::CheckSignedIn(const char* operation) const {
  if (_signedIn || !_config.requireSignIn) return true;
  LogInfo(std::string("Games service: ") + operation + " refused: the player is not signed in");
  return false;
}

// Called after the maps are updated. Without a writer the change counts as done; otherwise the
// callback reports whether the write made by the next Pump succeeded.
void LocalGamesService::Changed(ResultCallback& done) {
  if (!_writer) return Finish(done, true);
  _unsaved = true;
  // With no callback to answer, Pump need not wait for the disk.
  if (!done) return;
  _callbacksAwaitWrite = true;
  _queue.Post([this, done = std::move(done)] { done(_lastWriteOk); });
}

// Writes the complete state each time, so a later save also carries what an earlier failed one
// held.
void LocalGamesService::Save() {
  _unsaved = false;
  nlohmann::json leaderboards = nlohmann::json::object();
  for (const auto& [id, best] : _bestScores) leaderboards[id] = best;
  nlohmann::json achievements = nlohmann::json::object();
  for (const auto& [id, achievement] : _achievements) {
    achievements[id] = {{"steps", achievement.steps}, {"unlocked", achievement.unlocked}};
  }
  _writer->Write(JsonFileBytes({{"leaderboards", leaderboards}, {"achievements", achievements}}));
}

// Logs only the first of a row of failures; a success rearms it. Fail, fail, success, fail gives
// two log lines.
void LocalGamesService::NoteWrite(bool ok, const std::string& error) {
  if (ok) {
    _lastSaveFailed = false;
    return;
  }
  if (!_lastSaveFailed) LogError("Cannot save the games service state to " + _path.string() + ": " + error);
  _lastSaveFailed = true;
}

// Moves the callback out of the caller's variable, which must not be used afterwards. An empty
// callback posts nothing.
void LocalGamesService::Finish(ResultCallback& done, bool success) {
  if (done) _queue.Post([done = std::move(done), success] { done(success); });
}

}  // namespace engine
