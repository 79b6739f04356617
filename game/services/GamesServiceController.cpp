/*
 * Puts the game's sign-in, leaderboard and achievement calls in front of whichever games service
 * the engine provides. Each call looks the service up through Service() and passes the request on
 * with the game's own ids. When there is none, requests with a result callback answer it with a
 * failure or an empty page, and the others do nothing, so callers need no test of their own.
 * LocalServiceConfig stands apart: it only builds the data for a local service.
 */
#include "game/services/GamesServiceController.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "game/core/GameData.h"

namespace game {

ENGINE_REGISTER_COMPONENT(GamesServiceController);

namespace {
engine::GamesService* Service() {
  // Looked up on each call, not kept, so a service provided later is found. Having no current
  // engine counts as having no service.
  engine::GamesService* service =
      engine::Engine::hasCurrent() ? engine::Engine::current().service<engine::GamesService>() : nullptr;
  // Static, so the warning is logged once per run and not on each call.
  static bool told = false;
  if (!service && !told) {
    engine::LogWarning("No games service: sign-in, leaderboard and achievements are unavailable");
    told = true;
  }
  return service;
}
}  // namespace

void GamesServiceController::Activate() {
  if (engine::GamesService* s = Service()) s->Activate();
}

void GamesServiceController::Authenticate(ResultCallback callback) {
  if (engine::GamesService* s = Service()) return s->SignIn(std::move(callback));
  // Answered before Authenticate returns, so the caller must be ready for its callback to run
  // inside the call.
  if (callback) callback(false);
}

void GamesServiceController::SaveScoreInLeaderboard(int score, ResultCallback callback) {
  if (engine::GamesService* s = Service()) return s->SubmitScore(GameData::LEADERBOARD_ID, score, std::move(callback));
  if (callback) callback(false);
}

void GamesServiceController::ShowLeaderboard() {
  if (engine::GamesService* s = Service()) s->ShowLeaderboardUI(GameData::LEADERBOARD_ID);
}

void GamesServiceController::GetAndroidUserLeaderboardData(LeaderboardDataCallback callback) {
  if (engine::GamesService* s = Service()) return s->LoadPlayerCenteredScores(GameData::LEADERBOARD_ID, 1, std::move(callback));
  // An empty page stands for no data, so the caller's callback still runs.
  if (callback) callback(engine::LeaderboardPage{});
}

void GamesServiceController::IncrementAchievement(const std::string& achievementId, int steps) {
  // The empty last argument means that the caller does not learn the outcome.
  if (engine::GamesService* s = Service()) s->IncrementAchievement(achievementId, steps, {});
}

void GamesServiceController::UnlockAchievement(const std::string& achievementId) {
  if (engine::GamesService* s = Service()) s->UnlockAchievement(achievementId, {});
}

void GamesServiceController::ShowAchievements() {
  if (engine::GamesService* s = Service()) s->ShowAchievementsUI();
}

engine::LocalGamesServiceConfig GamesServiceController::LocalServiceConfig() {
  engine::LocalGamesServiceConfig config;
  // Five of the twelve achievements have a target; the other seven appear only in the texts below.
  // The targets 50, 250, 200 and 1000 are repeated in those texts, so change both together.
  config.achievementTargets = {
      {GameData::ACHIEVEMENT_WELCOME, 1},      {GameData::ACHIEVEMENT_DIE_HARD, 50},
      {GameData::ACHIEVEMENT_DIE_HARDER, 250}, {GameData::ACHIEVEMENT_INVESTOR, 200},
      {GameData::ACHIEVEMENT_ROLLING_TIME, 1000},
  };
  config.achievementTexts = {
      {GameData::ACHIEVEMENT_WELCOME, "Welcome", "Roll off the edge for the first time."},
      {GameData::ACHIEVEMENT_DIE_HARD, "Die Hard", "Lose 50 lives and keep on rolling."},
      {GameData::ACHIEVEMENT_DIE_HARDER, "Die Harder", "Lose 250 lives. Gravity always wins."},
      {GameData::ACHIEVEMENT_INVESTOR, "Investor", "Pocket 200 blue diamonds."},
      {GameData::ACHIEVEMENT_WANDERER, "Wanderer", "Make it to the tenth level."},
      {GameData::ACHIEVEMENT_TRAVELER, "Traveler", "Make it to the twentieth level."},
      {GameData::ACHIEVEMENT_EXPLORER, "Explorer", "Make it to the thirtieth level."},
      {GameData::ACHIEVEMENT_ROLLING_TIME, "Rolling Time", "Roll 1000 km, one tilt at a time."},
      {GameData::ACHIEVEMENT_AMATEUR, "Amateur", "Finish a level with 50000 points."},
      {GameData::ACHIEVEMENT_EXPERT, "Expert", "Finish a level with 250000 points."},
      {GameData::ACHIEVEMENT_PRO, "Pro", "Hit 500000 points in a level. Show-off."},
      {GameData::ACHIEVEMENT_THE_COMPLETIONIST, "The Completionist", "Roll through every level to the very end."},
  };
  const std::pair<const char*, int> rivals[] = {
      {"Quendar", 640000}, {"Marble Maja", 480000}, {"Tilt Tomas", 330000}, {"Rollo", 245000},
      {"Gyro Greta", 160000}, {"Lundo", 98000}, {"Pip", 52000}, {"Wobble", 24000}, {"Newbie Ned", 6000},
  };
  for (const auto& [name, score] : rivals) config.rivals.push_back(engine::LeaderboardEntry{name, -1, score, false});
  config.playerName = "You";
  config.requireSignIn = true;
  return config;
}

}  // namespace game
