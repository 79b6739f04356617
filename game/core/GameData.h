#pragma once
// The process-wide game state: the level table, the run's lives, score and clock, per-level flags,
// the tuning constants of the game flow, clip names, service identifiers and the saved progress.
// Everything is static; writers keep their own invariants. As a component it only makes its object persistent.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "game/core/LevelVO.h"

namespace game {

// The `lastLevelInd` property of GameData: reads as an int, and assigning also sets `currentLevelVO`.
class LastLevelIndProperty {
 public:
  operator int() const { return _value; }
  LastLevelIndProperty& operator=(int index);

 private:
  int _value = 0;
};

class GameData : public engine::Component {
 public:
  enum class GAME_OVER_REASON : std::int32_t { NO_MORE_LIVES = 0, TIME_UP = 1 };
  enum class VIDEO_REWARD : std::int32_t { POINTS = 0, LIVES = 1 };

  // --- Constants --------------------------------------------------------------------------------
  static constexpr int START_LIVES = 10;
  static constexpr int GAME_OVER_RESTART_MIN_LIVES = 6;
  static constexpr int REWARDED_VIDEO_LEVELS_THRESHOLD = 6;
  static constexpr int CHECKPOINTS_LEVELS_THRESHOLD = 2;
  static constexpr int VIDEO_REWARD_POINTS_AMOUNT = 10000;
  static constexpr int VIDEO_REWARD_LIVES_AMOUNT = 5;
  static inline bool DEBUGGING_LEVEL = true;  // direct-start mode; cleared by the start screen
  static inline bool SHOW_DEBUG_UI = false;
  static inline bool NO_AUDIO = false;

  static inline const std::string STARTSCREEN_CLIP_NAME = "song3";
  static inline const std::vector<std::string> MUSIC_CLIP_NAMES = {"song0", "song1", "song2", "song4", "song5"};
  static inline const std::string ENDGAME_CLIP_NAME = "song6";
  static inline const std::vector<std::string> SFX_CLIP_NAMES = {
      "exit0", "exit1", "fireworks0", "fireworks1", "life-collect", "life-lost0", "life-lost1",
      "score-collect0", "score-collect1", "tap-feedback0", "tap-feedback1", "time-collect",
      "calculator-loopable", "calculator-end", "rewarded-video-message"};

  static constexpr const char* PREFS_LIVES_ID = "gyrolundo_lives";
  static constexpr const char* PREFS_SCORE_ID = "gyrolundo_score";
  static constexpr const char* PREFS_LAST_LEVEL_IND_ID = "gyrolundo_lastlevelind";

  // The game's page in the store, where the rate buttons send the player.
  static inline const std::string STORE_PAGE_URL = "https://play.google.com/store/apps/details?id=com.tiltscape.game";

  // Identifiers at the games service (18 characters each).
  static inline const std::string LEADERBOARD_ID = "TILTSCAPE_LB_00001";
  static inline const std::string ACHIEVEMENT_INVESTOR = "TILTSCAPE_AC_00001";
  static inline const std::string ACHIEVEMENT_WELCOME = "TILTSCAPE_AC_00002";
  static inline const std::string ACHIEVEMENT_DIE_HARD = "TILTSCAPE_AC_00003";
  static inline const std::string ACHIEVEMENT_DIE_HARDER = "TILTSCAPE_AC_00004";
  static inline const std::string ACHIEVEMENT_WANDERER = "TILTSCAPE_AC_00005";
  static inline const std::string ACHIEVEMENT_TRAVELER = "TILTSCAPE_AC_00006";
  static inline const std::string ACHIEVEMENT_EXPLORER = "TILTSCAPE_AC_00007";
  static inline const std::string ACHIEVEMENT_ROLLING_TIME = "TILTSCAPE_AC_00008";
  static inline const std::string ACHIEVEMENT_AMATEUR = "TILTSCAPE_AC_00009";
  static inline const std::string ACHIEVEMENT_EXPERT = "TILTSCAPE_AC_00010";
  static inline const std::string ACHIEVEMENT_PRO = "TILTSCAPE_AC_00011";
  static inline const std::string ACHIEVEMENT_THE_COMPLETIONIST = "TILTSCAPE_AC_00012";

  // --- Run state --------------------------------------------------------------------------------
  static inline int lives = 0;
  static inline int score = 0;
  static inline int time = 0;         // countdown of the current level, seconds
  static inline int timeElapsed = 0;  // seconds played in the current level
  static inline bool noDeath = false;
  static inline bool gameOver = false;
  static inline float km = 0.0f;      // distance rolled in the current level

  // Index of the current level; assigning it also sets currentLevelVO. Must be within levelVOs.
  static inline LastLevelIndProperty lastLevelInd;
  static inline const LevelVO* currentLevelVO = nullptr;

  // The 31 levels in play order.
  static const std::vector<LevelVO>& levelVOs();

  static const engine::Mat4& controlsBaseMatrix() { return _controlsBaseMatrix; }
  static inline float gameTimeScale = 0.0f;  // 0 while the pause menu is open, 1 otherwise
  static inline int startLevelLives = 0;
  static inline int startLevelScore = 0;
  static inline VIDEO_REWARD videoReward = VIDEO_REWARD::POINTS;
  static inline int rewardedVideoLevelCounter = 0;
  static inline bool rewardedVideoWatched = false;
  static inline int userRank = 0;
  static inline engine::Vec2 originalResolution{0.0f};
  static inline engine::Vec2 originalSafeArea{0.0f};

  // --- Operations -------------------------------------------------------------------------------
  // Writes lives, score and lastLevelInd to the stored settings, in one write.
  static void Checkpoint();
  // Whether starting the level at this index saves a checkpoint: levels 0, 1 and every multiple of
  // CHECKPOINTS_LEVELS_THRESHOLD.
  static bool IsCheckpointLevel(int index);
  // Fresh start of the current level: time, timeElapsed, noDeath, gameOver, km, gameTimeScale.
  static void ResetLevelData();
  // Loads saved lives, score and level index. A stored index outside the table is reported and read as 0.
  static void ResetLivesScoreLevelInd();
  // Seeds the state of a level scene opened without the start screen, matched by the active scene's name.
  static void DEBUGGING_LEVEL_RESET();
  // Takes the device's pose at this moment as neutral: controlsBaseMatrix becomes the rotation that turns
  // the direction of the current acceleration into (0, 0, -1). A zero reading (no device, free fall)
  // calibrates to the identity.
  static void Calibrate();
  static void SetControlsBaseMatrix(const engine::Mat4& m) { _controlsBaseMatrix = m; }

  // Puts every run-state value back to its initial value (a new process, for tests).
  static void ResetAllForTests();

  void Awake() override;

 private:
  static inline engine::Mat4 _controlsBaseMatrix{1.0f};
};

}  // namespace game
