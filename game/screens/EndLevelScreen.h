#pragma once
// The overlay that ends a level. At the exit it shows the results: the level's name, the three bonus rows, the
// player's world rank and the total, counts the bonuses into the score (the total is submitted to the
// leaderboard and the achievements before any counting shows), and offers Retry (this level again from its
// start values) or Continue (the next level; every sixth Continue first plays a rewarded video). At game over it
// shows why ("TIME UP", "NO MORE LIVES") and, 3 s later behind the white screen, reloads the last checkpoint with
// at least 6 lives.
//
// One persistent object for all levels: the level bootstrap finds "EndLevelScreen" or instantiates
// "UI/EndLevelScreen" and calls Init at every level start, which also fades the white screen out.
//
// Content fields (object paths inside the template, all required):
//   canvases                                  Canvas list   enabled while the screen is in use
//   blackBackground, background               CustomUIImage the results' backdrops
//   levelName, completedLabel                 CustomUILabel the level's name and the caption after it
//   timeDifferenceScoreCalculator, noDeathScoreCalculator, levelPointsScoreCalculator   the bonus rows
//   userRank, finalScore                      CustomUILabel the world rank line and the total
//   finalScoreBg                              CustomUIImage backdrop of the total
//   btnRetry                                  CustomUIButtonIcon
//   btnContinue                               CustomUIButton
//   gameOverBackground                        CustomUIImage
//   gameOverMessage                           CustomUILabel
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/services/GamesService.h"
#include "game/core/GameData.h"

namespace engine::ui {
class Canvas;
}

namespace game {

class CustomUIButton;
class CustomUIButtonIcon;
class CustomUIImage;
class CustomUILabel;
class LevelPointsScoreCalculator;
class NoDeathScoreCalculator;
class TimeDifferenceScoreCalculator;

class EndLevelScreen : public engine::Component {
 public:
  static constexpr const char* NAME = "EndLevelScreen";
  static constexpr const char* TEMPLATE = "UI/EndLevelScreen";
  static constexpr const char* COMPLETED_CONTINUE_TEXT = "CONTINUE";
  static constexpr const char* VIDEO_LIVES_CONTINUE_TEXT = "CONTINUE...WATCH THE VIDEO\nTO GAIN 5 EXTRA LIVES!";
  static constexpr const char* VIDEO_POINTS_CONTINUE_TEXT = "CONTINUE...WATCH THE VIDEO\nTO GAIN 10000pt EXTRA!";
  static constexpr int CONTINUE_FONT_SIZE = 64;
  static constexpr int VIDEO_CONTINUE_FONT_SIZE = 32;
  static constexpr float GAME_OVER_RELOAD_DELAY = 3.0f;

  // What the screen is doing, for the run's report.
  enum class State { Hidden, Results, Leaving, WaitingForVideo, GameOver };

  static void Describe(engine::Fields<EndLevelScreen>& f);

  // Hides everything and fades the white screen out. Called by the level bootstrap at every level start.
  void Init();

  // --- Bus handlers ---------------------------------------------------------------------------------------------
  void OnExit();
  void OnGameOver(GameData::GAME_OVER_REASON gameOverReason);
  void OnBackToStartScreen();
  void OnLoadingEndGame();
  void OnCalculation();
  void OnRewardedVideoComplete(bool watched);

  // --- State, for the report, the autopilot and tests ----------------------------------------------------------
  State state() const { return _state; }
  int postCalculationGameDataScore() const { return _postCalculationGameDataScore; }
  CustomUIButton& btnContinue() const { return *_btnContinue; }
  CustomUIButtonIcon& btnRetry() const { return *_btnRetry; }
  CustomUILabel& finalScore() const { return *_finalScore; }
  CustomUILabel& userRank() const { return *_userRank; }
  CustomUILabel& gameOverMessage() const { return *_gameOverMessage; }
  // The value texts of the three bonus rows, in order.
  std::vector<std::string> RowTexts() const;

  void Awake() override;
  void OnDestroy() override;

 private:
  void Populate();
  void UpdateOnlineScoresAchievements();
  void OnLeaderboardUpToDate(bool success);
  void OnAndroidUserLeaderboardDataComplete(const engine::LeaderboardPage& page);
  engine::Routine StartCalculations();
  void OnTimeDifferenceCalculationComplete();
  void OnNoDeathScoreCalculationComplete();
  void OnLevelPointsCalculationComplete() {}

  void OnBtnRetry() { ShowWhiteScreen(true); }
  void OnBtnContinue() { ShowWhiteScreen(false); }
  void ShowWhiteScreen(bool retry);
  // The Continue caption and the decision both come from here, so the caption always says what Continue does.
  bool IsVideoDue() const;
  bool IsLastLevel() const;
  void NextLevel();
  void RetryLevel();
  void ReloadCheckpoint();
  void HideAll();
  void OnWhiteScreenHide();
  void SetCanvasesEnabled(bool enabled);
  // A callback for the white screen that calls `step` on this screen if it still exists then.
  std::function<void()> Later(void (EndLevelScreen::*step)());
  void ListenForVideo(bool listen);

  std::vector<engine::Ref<engine::ui::Canvas>> _canvases;
  engine::Ref<CustomUIImage> _blackBackground;
  engine::Ref<CustomUIImage> _background;
  engine::Ref<CustomUILabel> _levelName;
  engine::Ref<CustomUILabel> _completedLabel;
  engine::Ref<TimeDifferenceScoreCalculator> _timeDifferenceScoreCalculator;
  engine::Ref<NoDeathScoreCalculator> _noDeathScoreCalculator;
  engine::Ref<LevelPointsScoreCalculator> _levelPointsScoreCalculator;
  engine::Ref<CustomUILabel> _userRank;
  engine::Ref<CustomUILabel> _finalScore;
  engine::Ref<CustomUIImage> _finalScoreBg;
  engine::Ref<CustomUIButtonIcon> _btnRetry;
  engine::Ref<CustomUIButton> _btnContinue;
  engine::Ref<CustomUIImage> _gameOverBackground;
  engine::Ref<CustomUILabel> _gameOverMessage;

  int _postCalculationGameDataScore = 0;
  State _state = State::Hidden;
  bool _listeningForVideo = false;
  // Counts level starts: an answer of the games service about an earlier level writes no rank into this one.
  unsigned _levelSerial = 0;
};

}  // namespace game
