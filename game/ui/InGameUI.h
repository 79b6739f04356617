#pragma once
// The in-level HUD: the clock, the lives, the score and the pause button, and the keeper of those counters in
// GameData. It counts the clock down once a second, adds the time, lives and points of collectibles (time and
// score count up over half a second), takes a life when the ball falls through the death plane and declares game
// over when the lives or the clock run out. Each level starts with the level's name (and a checkpoint message on
// checkpoint levels, or first the reward of a rewarded video); the clock starts when the name has hidden.
//
// One persistent object for all levels: the level bootstrap finds "InGameUI" or instantiates "UI/InGameUI" and
// calls Init at every level start. Everything else comes from bus events and its labels' callbacks. On desktop,
// the pause key (Escape unless moved), a controller's Start button or the steering controller going away presses
// the pause button (when it is interactable) like a tap.
//
// Content fields (object paths inside the template):
//   lives, time, score               Text        the counters
//   background, notchBlackBg         Image       a backdrop of the top bar; the black strip behind a display notch
//   levelName, checkpointMessage,
//   rewardedVideoMessage, countdown  CustomUILabel   the announcements and the last-ten-seconds warning
//   levelNameCanvas, checkpointMessageCanvas,
//   rewardedVideoMessageCanvas, countdownCanvas   Canvas   each holds the label of the same name
//   btnPause                         Button      the pause button
//   btnPauseIcon                     Image       its icon, dimmed while the button is off (default: its first Image)
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/GameData.h"

namespace engine {
class SceneObject;
namespace ui {
class Button;
class Canvas;
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

class CustomUILabel;

class InGameUI : public engine::Component {
 public:
  static constexpr const char* NAME = "InGameUI";
  static constexpr const char* TEMPLATE = "UI/InGameUI";
  static constexpr float LEVEL_NAME_SHOW_DELAY = 0.0f;
  static constexpr float LEVEL_NAME_SHOW_HIDE_DURATION = 1.0f;  // the label's own one-second animation
  static constexpr float LEVEL_NAME_STAY_DURATION = 1.0f;
  static constexpr float UPDATE_TIME_SCORE_SPEED = 0.5f;
  static constexpr int MAX_TIME = 3599;  // 59:59, the most the clock can show
  static constexpr float REWARDED_VIDEO_MESSAGE_DURATION = 2.0f;
  static constexpr const char* REWARD_LIVES_TEXT = "YOU GAINED 5 LIVES!";
  static constexpr const char* REWARD_POINTS_TEXT = "YOU GAINED 10000pt!";

  static void Describe(engine::Fields<InGameUI>& f);

  // Starts a level: shows the fresh clock, lives and score, hides every announcement, turns the pause button
  // off and runs the level-name sequence (after the reward announcement when a rewarded video was just watched).
  // Call after the game data was reset for the level.
  void Init();

  // --- Bus handlers -------------------------------------------------------------------------------------------
  void OnCollectibleCollision(engine::SceneObject& collectible);
  void OnDeathPlaneCollision();
  void OnExit();
  void OnPauseMenuRequest();
  void OnPauseMenuHidden();
  void OnTutorialStart();
  void OnTutorialEnd();
  void OnBackToStartScreen();
  void OnLoadingEndGame();

  // The pause button's click: asks for the pause menu.
  void ShowPauseMenu();

  // --- State, for tests ----------------------------------------------------------------------------------------
  // On the tutorial level, from the level name's hiding until OnTutorialEnd: the clock waits for the tutorial.
  bool waitingForTutorial() const { return _waitingForTutorial; }
  const engine::ui::Text& lives() const { return *_lives; }
  const engine::ui::Text& time() const { return *_time; }
  const engine::ui::Text& score() const { return *_score; }
  CustomUILabel& levelName() const { return *_levelName; }
  CustomUILabel& checkpointMessage() const { return *_checkpointMessage; }
  CustomUILabel& rewardedVideoMessage() const { return *_rewardedVideoMessage; }
  CustomUILabel& countdown() const { return *_countdown; }
  engine::ui::Canvas& levelNameCanvas() const { return *_levelNameCanvas; }
  engine::ui::Canvas& checkpointMessageCanvas() const { return *_checkpointMessageCanvas; }
  engine::ui::Canvas& rewardedVideoMessageCanvas() const { return *_rewardedVideoMessageCanvas; }
  engine::ui::Canvas& countdownCanvas() const { return *_countdownCanvas; }
  engine::ui::Button& btnPause() const { return *_btnPause; }
  engine::ui::Image& notchBlackBg() const { return *_notchBlackBg; }
  int upToDateScore() const { return _upToDateScore; }
  bool countingDown() const { return _decreaseTimeCO.running(); }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // Level-name sequence and the announcements' callbacks.
  void OnLevelNameShowComplete();
  void OnLevelNameHidden();
  void OnCheckpointMessageHidden();
  void OnRewardedVideoMessageHidden();
  void ShowRewardedVideoMessage();
  engine::Routine HideRewardedVideoMessage();

  // The clock: one tick a second while running.
  void StartCountdown();
  engine::Routine DecreaseTime();
  void UpdateTimeText();
  void UpdateTime(int seconds);
  engine::Routine CountUpTime();
  // `saveForRetry`: the points also belong to this level's start values (a reward granted as it begins).
  void UpdateScore(int points, bool saveForRetry = false);
  engine::Routine CountUpScore();
  void UpdateLives(int amount, bool saveForRetry = false);
  void GameOver(GameData::GAME_OVER_REASON reason);
  void StopHudRoutines();
  void SetPauseInteractable(bool interactable);
  void HideCountdown();

  bool IsCheckpointMessageLevel() const;
  void ListenForTutorialEnd(bool listen);
  void FitNotchStrip();

  engine::Ref<engine::ui::Text> _lives;
  engine::Ref<engine::ui::Text> _time;
  engine::Ref<engine::ui::Text> _score;
  engine::Ref<engine::ui::Image> _background;
  engine::Ref<engine::ui::Image> _notchBlackBg;
  engine::Ref<CustomUILabel> _levelName;
  engine::Ref<engine::ui::Canvas> _rewardedVideoMessageCanvas;
  engine::Ref<CustomUILabel> _rewardedVideoMessage;
  engine::Ref<engine::ui::Canvas> _checkpointMessageCanvas;
  engine::Ref<CustomUILabel> _checkpointMessage;
  engine::Ref<engine::ui::Canvas> _levelNameCanvas;
  engine::Ref<engine::ui::Canvas> _countdownCanvas;
  engine::Ref<CustomUILabel> _countdown;
  engine::Ref<engine::ui::Button> _btnPause;
  engine::Ref<engine::ui::Image> _btnPauseIcon;

  engine::RoutineHandle _updateTimeCO;
  engine::RoutineHandle _updateScoreCO;
  engine::RoutineHandle _decreaseTimeCO;
  engine::RoutineHandle _hideRewardedVideoMessageCO;
  int _upToDateScore = 0;
  // The running time count-up goes from _timeFrom to _timeTo; a tick that falls inside it moves both down.
  int _timeFrom = 0;
  int _timeTo = 0;
  bool _waitingForTutorial = false;
  bool _levelOver = false;  // the exit was reached or the game is over: nothing may restart the clock
  engine::Vec4 _notchFittedTo{-1.0f};  // screen height, top inset, width and scale the strip was fitted to
};

}  // namespace game
