/*
 * Copies the state a level attempt depends on out of the running game and writes it back, so that
 * a replay starts from the same point. CaptureStart and ApplyStart mirror each other through
 * AttemptStart: a value added to one needs its counterpart in the other, though the level name and
 * screen size are recorded without being applied here. CaptureResult takes a smaller set after the
 * attempt, and Differences turns two such sets into readable text. Much of the state lives in
 * GameData's statics; the rest comes from the engine, its services and the ball.
 */
#include "game/replay/AttemptState.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/input/InputState.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Engine.h"
#include "engine/platform/Screen.h"
#include "game/core/FindOrInstantiate.h"
#include "game/core/GameData.h"
#include "game/core/PlayerSettings.h"
#include "game/player/Controls.h"
#include "game/player/Player.h"

namespace game {

AttemptStart CaptureStart(engine::Engine& engine, const std::string& level) {
  AttemptStart s;
  s.level = level;
  s.random = engine.random().state();
  s.clock = engine.time();
  s.physicsAccumulator = engine.physicsAccumulator();
  s.directStart = GameData::DEBUGGING_LEVEL;
  s.lives = GameData::lives;
  s.score = GameData::score;
  s.time = GameData::time;
  s.timeElapsed = GameData::timeElapsed;
  s.lastLevelInd = GameData::lastLevelInd;
  s.startLevelLives = GameData::startLevelLives;
  s.startLevelScore = GameData::startLevelScore;
  // The enum is kept as a plain 32-bit integer, and ApplyStart casts it back.
  s.videoReward = static_cast<std::int32_t>(GameData::videoReward);
  s.rewardedVideoLevelCounter = GameData::rewardedVideoLevelCounter;
  s.noDeath = GameData::noDeath;
  s.gameOver = GameData::gameOver;
  s.rewardedVideoWatched = GameData::rewardedVideoWatched;
  s.km = GameData::km;
  s.gameTimeScale = GameData::gameTimeScale;
  s.calibration = GameData::controlsBaseMatrix();
  s.tiltRule = TiltRule::Active();
  // Without an input service `hadInput` stays false and the keys stay zero; ApplyStart then
  // returns before it would bind them.
  if (const auto* input = engine.service<engine::InputState>()) {
    s.hadInput = true;
    for (std::size_t a = 0; a < s.keys.size(); ++a) s.keys[a] = input->bindings().Get(static_cast<engine::Action>(a));
  }
  if (const auto* screen = engine.service<engine::Screen>()) s.screen = screen->size;
  // The ball is looked up by name and may not exist yet. Each step passes a null on, so a missing
  // object, Player or Rigidbody ends with `ballCarried` false and the ball fields at their
  // defaults.
  const engine::SceneObject* object = engine.Find(Player::NAME);
  const Player* player = object ? object->GetComponent<Player>() : nullptr;
  if (const engine::Rigidbody* rb = player ? player->rb() : nullptr) {
    s.ballCarried = true;
    s.ballRotation = object->transform().rotation();
    s.ballVelocity = rb->velocity();
    s.ballAngularVelocity = rb->angularVelocity();
    s.ballKinematic = rb->isKinematic();
    s.ballOnRamp = player->controls() && player->controls()->onRamp();
  }
  return s;
}

void ApplyStart(engine::Engine& engine, const AttemptStart& s, engine::InputState* input) {
  engine.random().Restore(s.random);
  // The accumulator goes back together with the clock: it holds the time not yet used up by fixed
  // physics steps, so the steps fall on the same frames as in the run.
  engine.RestoreClock(s.clock, s.physicsAccumulator);
  GameData::DEBUGGING_LEVEL = s.directStart;
  GameData::lives = s.lives;
  GameData::score = s.score;
  GameData::time = s.time;
  GameData::timeElapsed = s.timeElapsed;
  GameData::lastLevelInd = s.lastLevelInd;
  GameData::startLevelLives = s.startLevelLives;
  GameData::startLevelScore = s.startLevelScore;
  GameData::videoReward = static_cast<GameData::VIDEO_REWARD>(s.videoReward);
  GameData::rewardedVideoLevelCounter = s.rewardedVideoLevelCounter;
  GameData::noDeath = s.noDeath;
  GameData::gameOver = s.gameOver;
  GameData::rewardedVideoWatched = s.rewardedVideoWatched;
  GameData::km = s.km;
  GameData::gameTimeScale = s.gameTimeScale;
  GameData::SetControlsBaseMatrix(s.calibration);
  // The attempt's tilt becomes the player's settings, in memory only: where the attempt changed them on the
  // settings screen, the replay's screen changes them again at the same frame, and the rule follows.
  PlayerSettings& settings = PlayerSettings::Instance();
  // Must come before the Set calls below, or the replay's tilt could end up in the player's stored
  // settings.
  settings.KeepInMemory();
  settings.Set(PlayerSetting::TiltSensitivity, s.tiltRule.sensitivityPercent);
  settings.Set(PlayerSetting::InvertUpDown, s.tiltRule.invertUpDown ? 1 : 0);
  settings.Set(PlayerSetting::InvertLeftRight, s.tiltRule.invertLeftRight ? 1 : 0);
  // Active() prefers a held rule to the player's, so a rule still held would hide the settings
  // just made.
  TiltRule::Hold(std::nullopt);
  if (s.ballCarried) {
    // The ball of the earlier levels comes before the level's own bodies, as it did in the run, with the pose and
    // motion it carried in (a restart keeps them).
    Player* player = FindOrInstantiate<Player>(engine, Player::NAME, "Objects/Player");
    // `object` is null only when `player` is, and then `rb` is null too, so the block below never
    // uses a null object.
    engine::SceneObject* object = player ? &player->object() : nullptr;
    if (engine::Rigidbody* rb = player ? player->rb() : nullptr) {
      object->transform().SetRotation(s.ballRotation);
      rb->SetKinematic(s.ballKinematic);
      rb->SetVelocity(s.ballVelocity);
      rb->SetAngularVelocity(s.ballAngularVelocity);
      if (player->controls()) player->controls()->SetOnRamp(s.ballOnRamp);
    }
  }
  // A run without an input device recorded no keys; a set that cannot be bound (a file made by hand) leaves the
  // bindings as they are, with a warning.
  if (!input || !s.hadInput) return;
  if (!input->bindings().BindAll(s.keys))
    engine::LogWarning("replay: the recorded keys cannot all be bound (one is shared, reserved or no key); the "
                       "default keys are used");
}

AttemptResult CaptureResult(engine::Engine& engine, AttemptResult::End end, bool exitReached) {
  AttemptResult r;
  r.end = end;
  r.time = engine.time().time;
  r.lives = GameData::lives;
  r.score = GameData::score;
  r.levelTime = GameData::time;
  r.timeElapsed = GameData::timeElapsed;
  r.km = GameData::km;
  r.exitReached = exitReached;
  const engine::SceneObject* object = engine.Find(Player::NAME);
  const Player* player = object ? object->GetComponent<Player>() : nullptr;
  // Without a ball the position and velocity keep their zeros, so two results without one agree on
  // both.
  if (const engine::Rigidbody* rb = player ? player->rb() : nullptr) {
    r.hasBall = true;
    r.ballPosition = object->transform().position();
    r.ballVelocity = rb->velocity();
  }
  return r;
}

std::string Differences(const AttemptResult& recorded, const AttemptResult& replayed) {
  std::string out;
  // Takes everything as double, so that integers, floats and flags share one path; a flag shows as
  // 1 or 0. Equality is exact, with no tolerance: a replay is expected to repeat the run to the
  // last bit. With a score of 120 against 150 it appends "score 120, recorded 150", after "; " if
  // something stands there already.
  const auto add = [&](const char* what, double now, double then) {
    if (now == then) return;
    char text[128];
    std::snprintf(text, sizeof text, "%s%s %.9g, recorded %.9g", out.empty() ? "" : "; ", what, now, then);
    out += text;
  };
  add("game time", replayed.time, recorded.time);
  add("lives", replayed.lives, recorded.lives);
  add("score", replayed.score, recorded.score);
  add("level time", replayed.levelTime, recorded.levelTime);
  add("time elapsed", replayed.timeElapsed, recorded.timeElapsed);
  add("km", replayed.km, recorded.km);
  add("exit reached", replayed.exitReached, recorded.exitReached);
  add("ball", replayed.hasBall, recorded.hasBall);
  // Each axis is compared on its own under the same label, so a ball that is off in x and z gives
  // two "ball position" entries.
  for (int i = 0; i < 3; ++i) {
    add("ball position", replayed.ballPosition[i], recorded.ballPosition[i]);
    add("ball velocity", replayed.ballVelocity[i], recorded.ballVelocity[i]);
  }
  return out;
}

}  // namespace game
