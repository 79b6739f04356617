/*
 * Holds the level table and the operations that load, reset and save a run.
 * ResetLivesScoreLevelInd reads lives, score and level index from the stored settings, and
 * Checkpoint writes the same three back under the same keys. Assigning lastLevelInd also points
 * currentLevelVO at the table row, and ResetLevelData takes the clock from that row, so an index
 * has to be assigned before a level is reset. A level scene opened directly is seeded by
 * DEBUGGING_LEVEL_RESET instead, which finds the row by scene name.
 */
#include "game/core/GameData.h"

#include <cassert>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/input/Accelerometer.h"
#include "engine/platform/Engine.h"
#include "engine/storage/Settings.h"

namespace game {

ENGINE_REGISTER_COMPONENT(GameData);

namespace {
using W = LevelVO::WEATHER;
engine::Settings& Prefs() {
  engine::Settings* s = engine::Engine::current().service<engine::Settings>();
  assert(s && "stored settings are not provided to the engine");
  return *s;
}
}  // namespace

// A row's position is the index kept in the saved settings, and Level::Awake tests it against 9,
// 19 and 29 for achievements, so inserting or moving rows shifts both. The first column must equal
// the scene's name, because levels are looked up by it. The vector is built on the first call and
// stays unchanged, which keeps the pointer in currentLevelVO valid.
const std::vector<LevelVO>& GameData::levelVOs() {
  static const std::vector<LevelVO> levels = {
      {"LevelTutorial", "Welcome", 60, 10, 250, W::CLEAR, 10, "190f1a", "320838"},
      {"Workout", "Workout", 25, 10, 350, W::RAIN, 15, "111e31", "0e242f"},
      {"QuendarsLaw", "Quendar's Law", 30, 15, 350, W::RAIN, 15, "1c0114", "3f0325"},
      {"Curvy", "Curvy", 30, 10, 350, W::DUST, 10, "00223e", "05376c"},
      {"Floors", "Floors", 40, 25, 350, W::CLEAR, 10, "10001b", "0a314e"},
      {"Enlightening", "Enlightening", 40, 25, 350, W::CLEAR, 15, "112143", "12192c"},
      {"LeaveIt", "Leave It", 40, 25, 350, W::RAIN, 15, "0e0000", "400233"},
      {"Hollow", "Hollow", 30, 15, 500, W::DUST, 15, "400233", "0c1127"},
      {"TheTemple", "The Temple", 30, 15, 500, W::DUST, 15, "190f1a", "320838"},
      {"Bridges", "Bridges", 25, 15, 600, W::RAIN, 15, "111e31", "0e242f"},
      {"Neural", "Neural", 30, 15, 650, W::DUST, 10, "1c0114", "3f0325"},
      {"Downhill", "Downhill!", 40, 30, 650, W::CLEAR, 15, "00223e", "05376c"},
      {"TheTrick", "The Trick", 37, 20, 700, W::DUST, 10, "10001b", "0a314e"},
      {"Elements", "Elements", 30, 10, 700, W::CLEAR, 10, "112143", "12192c"},
      {"Choices", "Choices...", 30, 10, 750, W::RAIN, 10, "0e0000", "400233"},
      {"Transportation", "Transportation", 25, 20, 850, W::CLEAR, 15, "400233", "0c1127"},
      {"GoingDown", "Going down...", 20, 20, 1000, W::DUST, 20, "190f1a", "320838"},
      {"Cubes", "Cubes", 30, 30, 1000, W::DUST, 20, "111e31", "0e242f"},
      {"TheSnake", "The Snake", 30, 20, 1000, W::CLEAR, 15, "1c0114", "3f0325"},
      {"TheHallway", "The Hallway", 25, 15, 1100, W::RAIN, 15, "00223e", "05376c"},
      {"Relax", "Relax", 20, 20, 1250, W::RAIN, 15, "10001b", "0a314e"},
      {"Bounces", "Bounces", 50, 30, 1300, W::CLEAR, 10, "112143", "12192c"},
      {"Paradox", "Paradox", 25, 15, 1500, W::DUST, 15, "0e0000", "400233"},
      {"TheBackyard", "The Backyard", 22, 20, 1500, W::CLEAR, 20, "400233", "0c1127"},
      {"Beneath", "Beneath", 50, 30, 1750, W::RAIN, 10, "190f1a", "320838"},
      {"Narrow", "Narrow", 20, 30, 2000, W::CLEAR, 20, "111e31", "0e242f"},
      {"Enemies", "Enemies", 50, 30, 2100, W::RAIN, 20, "1c0114", "3f0325"},
      {"Burner", "Burner", 40, 30, 2100, W::DUST, 12, "00223e", "05376c"},
      {"Bones", "Bones", 40, 30, 2100, W::RAIN, 15, "10001b", "0a314e"},
      {"PassThrough", "Pass Through", 50, 50, 2100, W::DUST, 15, "112143", "12192c"},
      {"Paths", "Paths", 50, 35, 2200, W::DUST, 20, "0e0000", "400233"},
  };
  return levels;
}

// Expects an index already checked against the table, as ResetLivesScoreLevelInd does with the
// stored one.
LastLevelIndProperty& LastLevelIndProperty::operator=(int index) {
  assert(index >= 0 && index < static_cast<int>(GameData::levelVOs().size()) && "level index out of range");
  _value = index;
  GameData::currentLevelVO = &GameData::levelVOs()[static_cast<std::size_t>(index)];
  return *this;
}

void GameData::Checkpoint() {
  // One write: a checkpoint is stored whole or not at all.
  Prefs().SetMany({{PREFS_LIVES_ID, lives}, {PREFS_SCORE_ID, score}, {PREFS_LAST_LEVEL_IND_ID, lastLevelInd}});
  engine::LogInfo("GameData.Checkpoint()");
}

// Index 0 passes through the remainder and 1 through the exception; after that 2, 4 and 6 save
// while 3 and 5 do not.
bool GameData::IsCheckpointLevel(int index) { return index % CHECKPOINTS_LEVELS_THRESHOLD == 0 || index == 1; }

void GameData::Calibrate() {
  const engine::Vec3 a0 = engine::CurrentAcceleration(engine::Engine::current());
  // glm::rotation needs unit vectors, hence the division by the length, which a near-zero reading
  // could not survive.
  const float length = glm::length(a0);
  // The shortest rotation from (0, 0, -1) to the measured direction; opposite directions get a half turn
  // about an axis of glm's choosing.
  const engine::Quat r = length > 1e-6f ? glm::rotation(engine::Vec3(0.0f, 0.0f, -1.0f), a0 / length)
                                        : engine::Quat(1.0f, 0.0f, 0.0f, 0.0f);
  const engine::Mat4 trs = glm::translate(engine::Mat4(1.0f), engine::Vec3(0.0f)) * glm::mat4_cast(r) *
                           glm::scale(engine::Mat4(1.0f), engine::Vec3(1.0f));
  // With no translation and unit scale, the inverse is simply the opposite rotation. For a reading
  // of (0, -2, 0) the length is 2, r turns (0, 0, -1) into (0, -1, 0), and the inverse turns (0,
  // -1, 0) back into (0, 0, -1).
  _controlsBaseMatrix = glm::inverse(trs);
}

// Needs a non-null currentLevelVO. Lives and score are left alone, since they carry over between
// levels.
void GameData::ResetLevelData() {
  time = currentLevelVO->startTime();
  timeElapsed = 0;
  noDeath = true;
  gameOver = false;
  km = 0.0f;
  gameTimeScale = 1.0f;
}

void GameData::ResetLivesScoreLevelInd() {
  engine::Settings& prefs = Prefs();
  lives = prefs.Get(PREFS_LIVES_ID);
  score = prefs.Get(PREFS_SCORE_ID);
  const int stored = prefs.Get(PREFS_LAST_LEVEL_IND_ID);
  const int count = static_cast<int>(levelVOs().size());
  // With 31 rows, 0 to 30 are accepted and 31 falls back to 0. Lives and score, read above, are
  // kept either way.
  if (stored < 0 || stored >= count) {
    // A hand-edited or damaged settings file: never an index past the table.
    engine::LogError(std::string("stored setting '") + PREFS_LAST_LEVEL_IND_ID + "' holds " + std::to_string(stored) +
                     ", which is not a level (0 to " + std::to_string(count - 1) + "): starting from level 0");
    lastLevelInd = 0;
    return;
  }
  lastLevelInd = stored;
}

void GameData::DEBUGGING_LEVEL_RESET() {
  lives = 5;
  // Provisional: Level::Awake replaces it with the row's startTime.
  time = 50;
  timeElapsed = 0;
  noDeath = true;
  score = 50;
  gameOver = false;
  km = 0.0f;
  gameTimeScale = 1.0f;
  const std::string& scene = engine::Engine::current().activeSceneName();
  const auto& levels = levelVOs();
  for (std::size_t i = 0; i < levels.size(); ++i) {
    // The assignment also sets currentLevelVO. Without a match that pointer keeps its earlier
    // value, and Level::Awake quits if it is null.
    if (levels[i].levelId() == scene) lastLevelInd = static_cast<int>(i);
  }
}

void GameData::ResetAllForTests() {
  DEBUGGING_LEVEL = true;
  SHOW_DEBUG_UI = false;
  NO_AUDIO = false;
  lives = score = time = timeElapsed = 0;
  noDeath = gameOver = false;
  km = 0.0f;
  // This copies the whole property rather than assigning an int, so currentLevelVO is not set here
  // and is cleared separately below.
  lastLevelInd = LastLevelIndProperty{};
  currentLevelVO = nullptr;
  _controlsBaseMatrix = engine::Mat4(1.0f);
  gameTimeScale = 0.0f;
  startLevelLives = startLevelScore = 0;
  videoReward = VIDEO_REWARD::POINTS;
  rewardedVideoLevelCounter = 0;
  rewardedVideoWatched = false;
  userRank = 0;
  originalResolution = originalSafeArea = engine::Vec2(0.0f);
}

void GameData::Awake() { object().SetPersistent(); }

}  // namespace game
