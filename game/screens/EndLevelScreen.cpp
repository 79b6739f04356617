/*
 * Carries the end of a level through one state machine. OnExit leads from Hidden to Results and
 * OnGameOver from Hidden to GameOver; both refuse any other state, so the first to arrive wins. A
 * button then goes through ShowWhiteScreen to Leaving, with WaitingForVideo in between when a
 * video is due, and a step run behind the white screen loads the next scene. HideAll returns to
 * Hidden. The final total is worked out up front in _postCalculationGameDataScore while the rows
 * count GameData::score up on screen; leaving copies the total over, so cutting the count short
 * loses no points.
 */
#include "game/screens/EndLevelScreen.h"

#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/storage/Settings.h"
#include "engine/ui/Canvas.h"
#include "game/audio/AudioManager.h"
#include "game/core/CounterMath.h"
#include "game/core/EventManager.h"
#include "game/screens/LevelPointsScoreCalculator.h"
#include "game/screens/NoDeathScoreCalculator.h"
#include "game/screens/TimeDifferenceScoreCalculator.h"
#include "game/services/GamesServiceController.h"
#include "game/services/VideoAdsController.h"
#include "game/ui/CustomUIButton.h"
#include "game/ui/CustomUIButtonIcon.h"
#include "game/ui/CustomUIImage.h"
#include "game/ui/CustomUILabel.h"
#include "game/ui/WhiteScreen.h"

namespace game {

ENGINE_REGISTER_COMPONENT(EndLevelScreen);

namespace {
// These three are compared with the running total after the bonuses, not with the points of one
// level, and reaching the exact value is enough.
constexpr int AMATEUR_SCORE = 50000;
constexpr int EXPERT_SCORE = 250000;
constexpr int PRO_SCORE = 500000;
constexpr const char* LOADING_RANK_TEXT = "LOADING RANK...";
constexpr const char* NO_RANK_TEXT = "KEEP PLAYING TO RAISE YOUR RANK!";
}  // namespace

void EndLevelScreen::Describe(engine::Fields<EndLevelScreen>& f) {
  f.Required("canvases", &EndLevelScreen::_canvases)
      .Required("blackBackground", &EndLevelScreen::_blackBackground)
      .Required("background", &EndLevelScreen::_background)
      .Required("levelName", &EndLevelScreen::_levelName)
      .Required("completedLabel", &EndLevelScreen::_completedLabel)
      .Required("timeDifferenceScoreCalculator", &EndLevelScreen::_timeDifferenceScoreCalculator)
      .Required("noDeathScoreCalculator", &EndLevelScreen::_noDeathScoreCalculator)
      .Required("levelPointsScoreCalculator", &EndLevelScreen::_levelPointsScoreCalculator)
      .Required("userRank", &EndLevelScreen::_userRank)
      .Required("finalScore", &EndLevelScreen::_finalScore)
      .Required("finalScoreBg", &EndLevelScreen::_finalScoreBg)
      .Required("btnRetry", &EndLevelScreen::_btnRetry)
      .Required("btnContinue", &EndLevelScreen::_btnContinue)
      .Required("gameOverBackground", &EndLevelScreen::_gameOverBackground)
      .Required("gameOverMessage", &EndLevelScreen::_gameOverMessage)
      .Check([](const EndLevelScreen& s) -> std::string {
        for (const auto& canvas : s._canvases)
          if (!canvas) return "every entry of 'canvases' must name an object with a Canvas";
        return s._canvases.empty() ? "'canvases' must list at least one canvas" : "";
      });
}

std::function<void()> EndLevelScreen::Later(void (EndLevelScreen::*step)()) {
  // The white screen outlives this one: its callback must find the screen still there.
  return [self = engine::Ref<EndLevelScreen>(this), step] {
    if (self) (self.get()->*step)();
  };
}

// --- Creation and teardown --------------------------------------------------------------------------------------

void EndLevelScreen::Awake() {
  object().SetName(NAME);
  // The object survives scene loads, so the subscriptions below are made once and serve every
  // level. It goes away when OnBackToStartScreen or OnLoadingEndGame destroys it.
  object().SetPersistent();
  EventManager& bus = EventManager::Instance();
  bus.OnExit.Add(this, &EndLevelScreen::OnExit);
  bus.OnGameOver.Add(this, &EndLevelScreen::OnGameOver);
  bus.OnBackToStartScreen.Add(this, &EndLevelScreen::OnBackToStartScreen);
  bus.OnLoadingEndGame.Add(this, &EndLevelScreen::OnLoadingEndGame);
  _timeDifferenceScoreCalculator->OnCalculation.Add(this, &EndLevelScreen::OnCalculation);
  _noDeathScoreCalculator->OnCalculation.Add(this, &EndLevelScreen::OnCalculation);
  _levelPointsScoreCalculator->OnCalculation.Add(this, &EndLevelScreen::OnCalculation);
  _btnRetry->SetClickCallback([this] { OnBtnRetry(); });
  _btnContinue->SetClickCallback([this] { OnBtnContinue(); });
}

void EndLevelScreen::OnDestroy() {
  EventManager& bus = EventManager::Instance();
  bus.OnExit.Remove(this, &EndLevelScreen::OnExit);
  bus.OnGameOver.Remove(this, &EndLevelScreen::OnGameOver);
  bus.OnBackToStartScreen.Remove(this, &EndLevelScreen::OnBackToStartScreen);
  bus.OnLoadingEndGame.Remove(this, &EndLevelScreen::OnLoadingEndGame);
  // Has an effect only if the screen is destroyed while it waits for a video; otherwise the flag
  // turns it into a no-op.
  ListenForVideo(false);
  // The rows are children of this object and go with it; they may already be gone.
  if (_timeDifferenceScoreCalculator) _timeDifferenceScoreCalculator->OnCalculation.RemoveAll(this);
  if (_noDeathScoreCalculator) _noDeathScoreCalculator->OnCalculation.RemoveAll(this);
  if (_levelPointsScoreCalculator) _levelPointsScoreCalculator->OnCalculation.RemoveAll(this);
}

std::vector<std::string> EndLevelScreen::RowTexts() const {
  return {_timeDifferenceScoreCalculator->value().text(), _noDeathScoreCalculator->value().text(),
          _levelPointsScoreCalculator->value().text()};
}

void EndLevelScreen::OnBackToStartScreen() { engine().Destroy(object()); }
// NextLevel itself raises this event after the last level, so this runs inside that call, before
// the "EndGame" scene is requested.
void EndLevelScreen::OnLoadingEndGame() { engine().Destroy(object()); }

// --- Level completed --------------------------------------------------------------------------------------------

void EndLevelScreen::OnExit() {
  // A level ends once: an exit reached in the frame the clock ran out (or the other way round) is not a second end.
  if (_state != State::Hidden) return;
  _state = State::Results;
  AudioManager::Instance().ChangeMusicVolume(0.25f, 1.0f, false);
  SetCanvasesEnabled(true);
  Populate();
  // Starts from the score before any row has counted and adds the three increments: 20000 with
  // 5000, 1000 and 3000 gives 29000. The sum goes through SaturatingAdd because overflow of a
  // plain int addition is undefined.
  _postCalculationGameDataScore = GameData::score;
  for (const int increment : {_timeDifferenceScoreCalculator->GetOnlyPointIncrement(),
                              _noDeathScoreCalculator->GetOnlyPointIncrement(),
                              _levelPointsScoreCalculator->GetOnlyPointIncrement()})
    _postCalculationGameDataScore = SaturatingAdd(_postCalculationGameDataScore, increment);
  // Reads the total just summed, so it has to follow the loop.
  UpdateOnlineScoresAchievements();

  // The delays climb from 0 to 1.3 s. The last row is due at 0.9 s and StartCalculations waits 1
  // s, so the first count begins only after all three rows were due to appear.
  _blackBackground->Show(nullptr, 0.0f);
  _background->Show(nullptr, 0.25f);
  _levelName->Show(0.5f);
  _completedLabel->Show(0.6f);
  _timeDifferenceScoreCalculator->ShowUnfocused(0.7f);
  _noDeathScoreCalculator->ShowUnfocused(0.8f);
  _levelPointsScoreCalculator->ShowUnfocused(0.9f);
  _userRank->Show(1.0f);
  _finalScore->Show(1.1f);
  _finalScoreBg->Show(nullptr, 1.1f);
  _btnRetry->Show(1.2f);
  _btnContinue->Show(1.3f, false);
  StartRoutine(StartCalculations());
}

void EndLevelScreen::Populate() {
  _levelName->SetText(GameData::currentLevelVO->levelName());
  _timeDifferenceScoreCalculator->Populate();
  _noDeathScoreCalculator->Populate();
  _levelPointsScoreCalculator->Populate();
  _userRank->SetText(LOADING_RANK_TEXT);
  // The score without the bonuses, and without the "pt" that OnCalculation adds from its first
  // call on.
  _finalScore->SetText(std::to_string(GameData::score));
  if (IsVideoDue()) {
    _btnContinue->SetFontSize(VIDEO_CONTINUE_FONT_SIZE);
    _btnContinue->SetText(GameData::videoReward == GameData::VIDEO_REWARD::LIVES ? VIDEO_LIVES_CONTINUE_TEXT
                                                                                 : VIDEO_POINTS_CONTINUE_TEXT);
  } else {
    _btnContinue->SetFontSize(CONTINUE_FONT_SIZE);
    _btnContinue->SetText(COMPLETED_CONTINUE_TEXT);
  }
}

void EndLevelScreen::UpdateOnlineScoresAchievements() {
  const int total = _postCalculationGameDataScore;
  // The service may answer after the player has moved on. HideAll raises _levelSerial, so an
  // answer that captured 4 is dropped once the serial is 5; the Ref covers a screen destroyed in
  // the meantime.
  engine::Ref<EndLevelScreen> self = this;
  const unsigned serial = _levelSerial;
  GamesServiceController::SaveScoreInLeaderboard(total, [self, serial](bool success) {
    if (self && self->_levelSerial == serial) self->OnLeaderboardUpToDate(success);
  });
  // Whole kilometres rolled in this level; a level crossed in under one adds nothing.
  const int km = static_cast<int>(GameData::km);
  if (km > 0) GamesServiceController::IncrementAchievement(GameData::ACHIEVEMENT_ROLLING_TIME, km);
  // The nesting relies on the thresholds rising: a total of 300000 unlocks amateur and expert but
  // not pro. Nothing here remembers earlier unlocks, so they are requested again at each later
  // level whose total qualifies.
  if (total >= AMATEUR_SCORE) {
    GamesServiceController::UnlockAchievement(GameData::ACHIEVEMENT_AMATEUR);
    if (total >= EXPERT_SCORE) {
      GamesServiceController::UnlockAchievement(GameData::ACHIEVEMENT_EXPERT);
      if (total >= PRO_SCORE) GamesServiceController::UnlockAchievement(GameData::ACHIEVEMENT_PRO);
    }
  }
}

// The rank is requested whether or not the score was accepted; success goes only to the log. The
// second request gets its own Ref and serial check, since the level may change while it is under
// way too.
void EndLevelScreen::OnLeaderboardUpToDate(bool success) {
  engine::LogInfo(std::string("EndLevelScreen: score submitted: ") + (success ? "yes" : "no"));
  engine::Ref<EndLevelScreen> self = this;
  const unsigned serial = _levelSerial;
  GamesServiceController::GetAndroidUserLeaderboardData([self, serial](const engine::LeaderboardPage& page) {
    if (self && self->_levelSerial == serial) self->OnAndroidUserLeaderboardDataComplete(page);
  });
}

void EndLevelScreen::OnAndroidUserLeaderboardDataComplete(const engine::LeaderboardPage& page) {
  // No player entry and a rank of -1 are treated alike: the encouraging line replaces the loading
  // text and GameData::userRank keeps its earlier value.
  if (!page.player || page.player->rank == -1) {
    _userRank->SetText(NO_RANK_TEXT);
    return;
  }
  GameData::userRank = page.player->rank;
  _userRank->SetText("YOU ARE N. " + std::to_string(page.player->rank) + " IN THE WORLD!");
}

// Starts the first of three counts. Each row's completion callback starts the next, so they run
// strictly one after another: time difference, no death, level points. The last callback is empty,
// and the screen then waits for a button.
engine::Routine EndLevelScreen::StartCalculations() {
  co_await engine::Seconds(1.0f);
  _timeDifferenceScoreCalculator->Calculate([this] { OnTimeDifferenceCalculationComplete(); }, 0.5f);
}

void EndLevelScreen::OnTimeDifferenceCalculationComplete() {
  _noDeathScoreCalculator->Calculate([this] { OnNoDeathScoreCalculationComplete(); }, 0.5f);
}

void EndLevelScreen::OnNoDeathScoreCalculationComplete() {
  _levelPointsScoreCalculator->Calculate([this] { OnLevelPointsCalculationComplete(); }, 0.0f);
}

// Redraws the total from GameData::score when a row reports; ShowWhiteScreen also calls it
// directly after jumping to the final total.
void EndLevelScreen::OnCalculation() { _finalScore->SetText(std::to_string(GameData::score) + "pt"); }

// --- Leaving the results ----------------------------------------------------------------------------------------

bool EndLevelScreen::IsLastLevel() const {
  // lastLevelInd counts from zero: with 10 levels, index 9 gives 10 == 9 + 1 and is the last.
  return static_cast<int>(GameData::levelVOs().size()) == GameData::lastLevelInd + 1;
}

bool EndLevelScreen::IsVideoDue() const {
  // The counter rises only when Continue is pressed, hence the - 1: with a threshold of 6, presses
  // at 0 to 4 just add one and the sixth, at 5, plays the video. After the last level no video is
  // due, however high the counter is.
  return GameData::rewardedVideoLevelCounter >= GameData::REWARDED_VIDEO_LEVELS_THRESHOLD - 1 && !IsLastLevel();
}

// The common way out for both buttons. It first settles whatever is still moving or counting, then
// picks the next step. Both buttons go off at once, so a second press cannot start a second
// departure.
void EndLevelScreen::ShowWhiteScreen(bool retry) {
  _btnRetry->SetInteractable(false);
  _btnContinue->SetInteractable(false);
  _blackBackground->Stop();
  _background->Stop();
  _levelName->Stop();
  _completedLabel->Stop();
  _timeDifferenceScoreCalculator->Skip();
  _noDeathScoreCalculator->Skip();
  _levelPointsScoreCalculator->Skip();
  _userRank->Stop();
  // Set after the Skip calls, so the result does not depend on how far the rows had come: left at
  // 23000 on the way to 29000, the score still becomes 29000.
  GameData::score = _postCalculationGameDataScore;
  OnCalculation();
  // Ends StartCalculations if it is still waiting, so no count begins on top of the final score.
  StopAllRoutines();

  if (retry) {
    _state = State::Leaving;
    WhiteScreen::Instance().Show(Later(&EndLevelScreen::RetryLevel), 0.0f);
  } else if (IsVideoDue()) {
    _state = State::WaitingForVideo;
    // Subscribes before the video is requested, so that a completion reported from within
    // ShowRewardedVideo is heard too.
    ListenForVideo(true);
    AudioManager::Instance().ChangeMusicVolume(0.0f, 1.0f, false);
    VideoAdsController::Instance().ShowRewardedVideo();
    GameData::rewardedVideoLevelCounter = 0;
  } else {
    _state = State::Leaving;
    GameData::rewardedVideoLevelCounter += 1;
    WhiteScreen::Instance().Show(Later(&EndLevelScreen::NextLevel), 0.0f);
  }
}

// The run goes on to the next level whether or not the video was watched. Nothing is granted here;
// the outcome is only stored in GameData::rewardedVideoWatched.
void EndLevelScreen::OnRewardedVideoComplete(bool watched) {
  ListenForVideo(false);
  _state = State::Leaving;
  AudioManager::Instance().ChangeMusicVolume(1.0f, 1.0f, false);
  GameData::rewardedVideoWatched = watched;
  WhiteScreen::Instance().Show(Later(&EndLevelScreen::NextLevel), 0.0f);
}

void EndLevelScreen::ListenForVideo(bool listen) {
  // The flag keeps Add and Remove paired, so HideAll and OnDestroy can pass false without knowing
  // whether the screen is listening.
  if (listen == _listeningForVideo) return;
  _listeningForVideo = listen;
  if (listen) EventManager::Instance().OnRewardedVideoComplete.Add(this, &EndLevelScreen::OnRewardedVideoComplete);
  else EventManager::Instance().OnRewardedVideoComplete.Remove(this, &EndLevelScreen::OnRewardedVideoComplete);
}

void EndLevelScreen::NextLevel() {
  AudioManager::Instance().ChangeMusicVolume(1.0f, 1.0f, false);
  EventManager& bus = EventManager::Instance();
  if (GameData::DEBUGGING_LEVEL) {
    // A level started on its own plays again: there is no run to go on with.
    bus.Dispatch(bus.OnJustBeforeLoadingLevel);
    engine().LoadScene(engine().activeSceneName());
  } else if (!IsLastLevel()) {
    // The index moves first, so the handlers of OnJustBeforeLoadingLevel and the load after them
    // already run with the new level's index.
    GameData::lastLevelInd = GameData::lastLevelInd + 1;
    bus.Dispatch(bus.OnJustBeforeLoadingLevel);
    engine().LoadScene(GameData::currentLevelVO->levelId());
    HideAll();
  } else {
    // This branch needs no HideAll: the dispatch reaches OnLoadingEndGame, which destroys this
    // object.
    bus.Dispatch(bus.OnLoadingEndGame);
    engine().LoadScene("EndGame");
  }
}

// Puts lives and score back to their values at the level's start, which also drops the bonuses
// ShowWhiteScreen has just written to GameData::score. lastLevelInd stays as it is, since the
// active scene is loaded again.
void EndLevelScreen::RetryLevel() {
  GameData::lives = GameData::startLevelLives;
  GameData::score = GameData::startLevelScore;
  AudioManager::Instance().ChangeMusicVolume(1.0f, 1.0f, false);
  EventManager::Instance().Dispatch(EventManager::Instance().OnJustBeforeLoadingLevel);
  engine().LoadScene(engine().activeSceneName());
  HideAll();
}

// --- Game over --------------------------------------------------------------------------------------------------

void EndLevelScreen::OnGameOver(GameData::GAME_OVER_REASON gameOverReason) {
  if (_state != State::Hidden) return;  // the level has ended already
  _state = State::GameOver;
  SetCanvasesEnabled(true);
  // Every reason other than TIME_UP shows the lives message.
  _gameOverMessage->SetText(gameOverReason == GameData::GAME_OVER_REASON::TIME_UP ? "TIME UP" : "NO MORE LIVES");
  _gameOverBackground->Show(nullptr, 0.0f);
  _gameOverMessage->Show(0.5f);
  WhiteScreen::Instance().Show(Later(&EndLevelScreen::ReloadCheckpoint), GAME_OVER_RELOAD_DELAY);
}

void EndLevelScreen::ReloadCheckpoint() {
  AudioManager::Instance().ChangeMusicVolume(1.0f, 1.0f, false);
  if (engine::Settings* prefs = engine().service<engine::Settings>()) {
    // Raises the stored lives to the minimum and never lowers them: with a minimum of 6, 2 becomes
    // 6 and 8 stays 8. Without a Settings service the step is skipped.
    if (prefs->Get(GameData::PREFS_LIVES_ID) < GameData::GAME_OVER_RESTART_MIN_LIVES)
      prefs->Set(GameData::PREFS_LIVES_ID, GameData::GAME_OVER_RESTART_MIN_LIVES);
  }
  GameData::ResetLivesScoreLevelInd();
  EventManager::Instance().Dispatch(EventManager::Instance().OnJustBeforeLoadingLevel);
  // Looked up after the reset, so the scene follows the index that ResetLivesScoreLevelInd leaves,
  // which need not be the level just lost. The state stays GameOver until Init runs at the next
  // level start.
  engine().LoadScene(GameData::levelVOs()[static_cast<std::size_t>(static_cast<int>(GameData::lastLevelInd))].levelId());
}

// --- Reset ------------------------------------------------------------------------------------------------------

void EndLevelScreen::Init() { HideAll(); }

// Can run twice in one level change, first from NextLevel or RetryLevel and then from Init. The
// serial then rises by two, which does no harm because it is only compared for equality.
void EndLevelScreen::HideAll() {
  ++_levelSerial;
  _state = State::Hidden;
  ListenForVideo(false);
  _blackBackground->Hide(true, 0.0f);
  _background->Hide(true, 0.0f);
  _levelName->Hide(true, 0.0f);
  _completedLabel->Hide(true, 0.0f);
  _userRank->Hide(true, 0.0f);
  _finalScore->Hide(true, 0.0f);
  _finalScoreBg->Hide(true, 0.0f);
  _btnRetry->Hide(true, 0.0f);
  _btnContinue->Hide(true, 0.0f);
  _gameOverMessage->Hide(true, 0.0f);
  _timeDifferenceScoreCalculator->Hide(true);
  _noDeathScoreCalculator->Hide(true);
  _levelPointsScoreCalculator->Hide(true);
  _gameOverBackground->Hide(false, 0.0f);
  // The canvases stay enabled during this fade; OnWhiteScreenHide turns them off at its end.
  WhiteScreen::Instance().Hide(false, 0.0f, Later(&EndLevelScreen::OnWhiteScreenHide));
}

void EndLevelScreen::OnWhiteScreenHide() {
  // A new level can end while the white screen is still fading out. The state is then Results or
  // GameOver, and switching the canvases off would blank the overlay that has just opened.
  if (_state == State::Hidden) SetCanvasesEnabled(false);
}

void EndLevelScreen::SetCanvasesEnabled(bool enabled) {
  for (const auto& canvas : _canvases)
    if (canvas) canvas->SetEnabled(enabled);
}

}  // namespace game
