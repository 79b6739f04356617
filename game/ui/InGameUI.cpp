/*
 * Runs the HUD through routines and bus handlers that change the lives, time and score in GameData
 * and mirror them in texts. Init resets the state and starts a chain of label callbacks: an
 * optional reward message, the level name in and out, then the countdown, or on the first level a
 * wait for the tutorial's end. Separate routine handles for the clock, the time and score
 * count-ups and the reward message let one be stopped without the others. _levelOver, set by the
 * exit or a game over, keeps late callbacks from restarting the clock until the next Init.
 */
#include "game/ui/InGameUI.h"

#include <algorithm>
#include <cctype>

#include "engine/platform/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/storage/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/audio/AudioManager.h"
#include "game/core/CounterMath.h"
#include "game/core/EventManager.h"
#include "game/core/Misc.h"
#include "game/pieces/CollectibleScore.h"
#include "game/pieces/CollectibleTimeUp.h"
#include "game/ui/CustomUILabel.h"
#include "game/ui/detail/BackKey.h"

namespace game {

ENGINE_REGISTER_COMPONENT(InGameUI);

namespace {
constexpr int WARNING_TIME = 10;           // the last seconds get the countdown warning
constexpr float PAUSE_OFF_ALPHA = 0.35f;   // the pause icon while the button cannot be pressed

std::string UpperCase(std::string s) {
  // std::toupper is undefined for negative values other than EOF, hence the cast to unsigned char
  // first. It works byte by byte, so a multi-byte character is not converted as a whole.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

void InGameUI::Describe(engine::Fields<InGameUI>& f) {
  f.Required("lives", &InGameUI::_lives)
      .Required("time", &InGameUI::_time)
      .Required("score", &InGameUI::_score)
      .Field("background", &InGameUI::_background)
      .Required("notchBlackBg", &InGameUI::_notchBlackBg)
      .Required("levelName", &InGameUI::_levelName)
      .Required("rewardedVideoMessageCanvas", &InGameUI::_rewardedVideoMessageCanvas)
      .Required("rewardedVideoMessage", &InGameUI::_rewardedVideoMessage)
      .Required("checkpointMessageCanvas", &InGameUI::_checkpointMessageCanvas)
      .Required("checkpointMessage", &InGameUI::_checkpointMessage)
      .Required("levelNameCanvas", &InGameUI::_levelNameCanvas)
      .Required("countdownCanvas", &InGameUI::_countdownCanvas)
      .Required("countdown", &InGameUI::_countdown)
      .Required("btnPause", &InGameUI::_btnPause)
      .Field("btnPauseIcon", &InGameUI::_btnPauseIcon);
}

// --- Creation and teardown --------------------------------------------------------------------------------------

void InGameUI::Awake() {
  object().SetName(NAME);
  object().SetPersistent();
  if (!_btnPauseIcon) _btnPauseIcon = _btnPause->object().GetComponentInChildren<engine::ui::Image>();
  _btnPause->onClick().AddListener([this] { ShowPauseMenu(); });

  // Each subscription here has its counterpart in OnDestroy; add and remove them in pairs.
  // OnTutorialEnd is missing on purpose: ListenForTutorialEnd adds it just for the wait on the
  // first level.
  EventManager& bus = EventManager::Instance();
  bus.OnTutorialStart.Add(this, &InGameUI::OnTutorialStart);
  bus.OnCollectibleCollision.Add(this, &InGameUI::OnCollectibleCollision);
  bus.OnDeathPlaneCollision.Add(this, &InGameUI::OnDeathPlaneCollision);
  bus.OnExit.Add(this, &InGameUI::OnExit);
  bus.OnPauseMenuRequest.Add(this, &InGameUI::OnPauseMenuRequest);
  bus.OnPauseMenuHidden.Add(this, &InGameUI::OnPauseMenuHidden);
  bus.OnBackToStartScreen.Add(this, &InGameUI::OnBackToStartScreen);
  bus.OnLoadingEndGame.Add(this, &InGameUI::OnLoadingEndGame);

  FitNotchStrip();
}

void InGameUI::OnDestroy() {
  EventManager& bus = EventManager::Instance();
  bus.OnTutorialStart.Remove(this, &InGameUI::OnTutorialStart);
  bus.OnCollectibleCollision.Remove(this, &InGameUI::OnCollectibleCollision);
  bus.OnDeathPlaneCollision.Remove(this, &InGameUI::OnDeathPlaneCollision);
  bus.OnExit.Remove(this, &InGameUI::OnExit);
  bus.OnPauseMenuRequest.Remove(this, &InGameUI::OnPauseMenuRequest);
  bus.OnPauseMenuHidden.Remove(this, &InGameUI::OnPauseMenuHidden);
  bus.OnBackToStartScreen.Remove(this, &InGameUI::OnBackToStartScreen);
  bus.OnLoadingEndGame.Remove(this, &InGameUI::OnLoadingEndGame);
  ListenForTutorialEnd(false);
}

void InGameUI::OnBackToStartScreen() { engine().Destroy(object()); }
void InGameUI::OnLoadingEndGame() { engine().Destroy(object()); }

// --- Level start ------------------------------------------------------------------------------------------------

void InGameUI::Init() {
  // A new level owns the clock: nothing of the previous one may keep writing to it.
  StopHudRoutines();
  ListenForTutorialEnd(false);
  _levelOver = false;

  UpdateTimeText();
  // The total the score is heading for, ahead of GameData::score while a count-up runs. It has to
  // be set before a reward is granted below, because UpdateScore adds to it.
  _upToDateScore = GameData::score;
  _lives->SetText(std::to_string(GameData::lives));
  _score->SetText(std::to_string(GameData::score));
  _levelName->SetText(UpperCase(GameData::currentLevelVO ? GameData::currentLevelVO->levelName() : std::string()));

  // An immediate hide also stops the label's animation and drops its callback, so a sequence left
  // over from the previous level cannot carry on into this one.
  _levelName->Hide(true);
  _rewardedVideoMessage->Hide(true);
  _checkpointMessage->Hide(true);
  _countdown->Hide(true);
  _levelNameCanvas->SetEnabled(false);
  _rewardedVideoMessageCanvas->SetEnabled(false);
  _checkpointMessageCanvas->SetEnabled(false);
  _countdownCanvas->SetEnabled(false);

  SetPauseInteractable(false);

  if (GameData::rewardedVideoWatched) {
    // Cleared as it is used, so the next Init goes straight to the level name.
    GameData::rewardedVideoWatched = false;
    ShowRewardedVideoMessage();
  } else {
    _levelNameCanvas->SetEnabled(true);
    _levelName->Show(LEVEL_NAME_SHOW_DELAY, [this] { OnLevelNameShowComplete(); });
  }
}

void InGameUI::OnLevelNameShowComplete() {
  // With one second to appear, one to stay and one to leave, OnLevelNameHidden comes about three
  // seconds after the name started to show.
  _levelName->Hide(false, LEVEL_NAME_STAY_DURATION, [this] { OnLevelNameHidden(); });
  EventManager::Instance().Dispatch(EventManager::Instance().OnLevelNameHiding);
  if (IsCheckpointMessageLevel()) {
    _checkpointMessageCanvas->SetEnabled(true);
    _checkpointMessage->Show(0.0f);
  }
}

void InGameUI::OnLevelNameHidden() {
  _levelNameCanvas->SetEnabled(false);
  const auto& levels = GameData::levelVOs();
  // The first level is recognised by address, so currentLevelVO has to point into levelVOs()
  // itself; a pointer to a copy would not match. On this path the pause button stays off and
  // OnLevelNameHidden is not dispatched. If the level is already over, the code falls through and
  // stops at the check further down.
  if (!levels.empty() && GameData::currentLevelVO == &levels.front() && !_levelOver) {
    // The tutorial level: its tutorial starts the clock when it closes.
    ListenForTutorialEnd(true);
    return;
  }
  // The message was shown when the name began its stay, so by now it has had about two seconds:
  // one to fade in and one at rest.
  if (IsCheckpointMessageLevel()) _checkpointMessage->Hide(false, 0.0f, [this] { OnCheckpointMessageHidden(); });
  EventManager::Instance().Dispatch(EventManager::Instance().OnLevelNameHidden);
  // The exit or a game over may come between the ball's release and this moment: the level stays over.
  if (_levelOver) return;
  StartCountdown();
  SetPauseInteractable(true);
}

void InGameUI::OnCheckpointMessageHidden() { _checkpointMessageCanvas->SetEnabled(false); }

void InGameUI::ShowRewardedVideoMessage() {
  SetPauseInteractable(false);
  engine::Settings* prefs = engine().service<engine::Settings>();
  if (GameData::videoReward == GameData::VIDEO_REWARD::LIVES) {
    _rewardedVideoMessage->SetText(REWARD_LIVES_TEXT);
    // The bootstrap saved this level's start already; the reward belongs to that save too.
    if (GameData::IsCheckpointLevel(GameData::lastLevelInd) && prefs)
      prefs->Set(GameData::PREFS_LIVES_ID, SaturatingAdd(GameData::lives, GameData::VIDEO_REWARD_LIVES_AMOUNT));
    // Has to follow the save above, which adds the reward to the lives held before it. With the
    // order reversed, 3 lives would become 8 here and 13 in the save.
    UpdateLives(GameData::VIDEO_REWARD_LIVES_AMOUNT, true);
  } else {
    _rewardedVideoMessage->SetText(REWARD_POINTS_TEXT);
    if (GameData::IsCheckpointLevel(GameData::lastLevelInd) && prefs)
      prefs->Set(GameData::PREFS_SCORE_ID, SaturatingAdd(GameData::score, GameData::VIDEO_REWARD_POINTS_AMOUNT));
    UpdateScore(GameData::VIDEO_REWARD_POINTS_AMOUNT, true);
  }
  _rewardedVideoMessageCanvas->SetEnabled(true);
  _rewardedVideoMessage->Show(0.0f);
  AudioManager::Instance().PlaySound("rewarded-video-message", 1.0f);
  // A leftover routine would hide the new message too early and switch the reward kind a second
  // time.
  StopRoutine(_hideRewardedVideoMessageCO);
  _hideRewardedVideoMessageCO = StartRoutine(HideRewardedVideoMessage());
}

engine::Routine InGameUI::HideRewardedVideoMessage() {
  // The wait includes the label's one-second fade-in, so the message rests for about one second.
  // The reward kind changes after the wait: a routine stopped before that leaves it as it was.
  co_await engine::Seconds(REWARDED_VIDEO_MESSAGE_DURATION);
  // Rewards alternate from one rewarded video to the next.
  GameData::videoReward = GameData::videoReward == GameData::VIDEO_REWARD::LIVES ? GameData::VIDEO_REWARD::POINTS
                                                                                  : GameData::VIDEO_REWARD::LIVES;
  _rewardedVideoMessage->Hide(false, 0.0f, [this] { OnRewardedVideoMessageHidden(); });
}

void InGameUI::OnRewardedVideoMessageHidden() {
  _rewardedVideoMessageCanvas->SetEnabled(false);
  _levelNameCanvas->SetEnabled(true);
  _levelName->Show(0.0f, [this] { OnLevelNameShowComplete(); });
}

// --- The clock --------------------------------------------------------------------------------------------------

void InGameUI::StartCountdown() {
  // Two clocks running together would take two seconds off per second, so the old one goes first.
  StopRoutine(_decreaseTimeCO);
  _decreaseTimeCO = StartRoutine(DecreaseTime());
}

engine::Routine InGameUI::DecreaseTime() {
  // Every (re)start waits a full second: the part of a tick before an interruption is not counted.
  while (true) {
    co_await engine::Seconds(1.0f);
    ++GameData::timeElapsed;
    --GameData::time;
    // A count-up in progress would overwrite this tick; move it down a second with the clock instead.
    const bool countingUp = _updateTimeCO.running();
    if (countingUp) {
      // Moving both ends keeps the amount added: a count-up from 20 to 30 becomes 19 to 29.
      --_timeFrom;
      --_timeTo;
    }
    UpdateTimeText();
    // Judging by the target keeps a pick-up from being overruled by a value still on its way up.
    // With 8 seconds left and 10 just gained, the target is 18, this tick makes it 17, and the
    // warning goes away at once.
    const int clock = countingUp ? _timeTo : GameData::time;  // where the clock is heading
    if (clock <= 0) {
      // GameOver also stops this routine through StopHudRoutines, so nothing may follow it here
      // but the return.
      GameOver(GameData::GAME_OVER_REASON::TIME_UP);
      co_return;
    }
    // The canvas doubles as the "already shown" flag: the label slides in once, and later ticks
    // just change its text.
    if (clock <= WARNING_TIME && !_countdownCanvas->enabled()) {
      _countdownCanvas->SetEnabled(true);
      _countdown->Show(0.0f);
    }
    if (clock <= WARNING_TIME) _countdown->SetText("-" + std::to_string(clock) + "s");
    if (_countdownCanvas->enabled() && clock > WARNING_TIME) HideCountdown();
  }
}

void InGameUI::HideCountdown() {
  _countdown->Hide(true);
  _countdownCanvas->SetEnabled(false);
}

void InGameUI::UpdateTimeText() { _time->SetText(Misc::ToMilitaryTime(GameData::time)); }

void InGameUI::UpdateTime(int seconds) {
  // A second pick-up during a count-up adds to where that one was heading, so no time is lost.
  const int base = _updateTimeCO.running() ? _timeTo : GameData::time;
  // Stopped after base is read, since running() no longer tells of the count-up afterwards. If a
  // count from 20 to 30 is cut off at 24 by another 10 seconds, the new one goes from 24 to 40.
  StopRoutine(_updateTimeCO);
  _timeFrom = GameData::time;
  // The saturating sum cannot overflow before the cap applies: 3590 plus 20 ends at 3599.
  _timeTo = std::min(SaturatingAdd(base, seconds), MAX_TIME);
  _updateTimeCO = StartRoutine(CountUpTime());
}

engine::Routine InGameUI::CountUpTime() {
  float t = 0.0f;
  while (t < 1.0f) {
    // Both ends are read from the members on each frame, not copied at the start, so that
    // DecreaseTime can shift them while this runs.
    GameData::time = LerpInt(_timeFrom, _timeTo, t);
    UpdateTimeText();
    // Dividing by 0.5 makes t reach 1 in half a second: frames of 0.1 s add 0.2 each.
    t += engine().time().deltaTime / UPDATE_TIME_SCORE_SPEED;
    co_await engine::NextFrame();
  }
  // The loop's last write uses a t below 1, so the exact target is set here.
  GameData::time = _timeTo;
  UpdateTimeText();
}

void InGameUI::UpdateScore(int points, bool saveForRetry) {
  // Adding to the target rather than to the shown score keeps points that are still being counted.
  // From 100, two pick-ups of 50 set targets of 150 and 200; if the first count had reached 130,
  // the second runs from 130 to 200.
  _upToDateScore = SaturatingAdd(_upToDateScore, points);
  StopRoutine(_updateScoreCO);
  // At once rather than when the count-up ends: a pick-up that restarts the count-up must not lose them.
  if (saveForRetry) GameData::startLevelScore = SaturatingAdd(GameData::startLevelScore, points);
  _updateScoreCO = StartRoutine(CountUpScore());
}

engine::Routine InGameUI::CountUpScore() {
  const int from = GameData::score;  // where the previous count-up had got
  const int to = _upToDateScore;
  float t = 0.0f;
  while (t < 1.0f) {
    GameData::score = LerpInt(from, to, t);
    _score->SetText(std::to_string(GameData::score));
    t += engine().time().deltaTime / UPDATE_TIME_SCORE_SPEED;
    co_await engine::NextFrame();
  }
  GameData::score = to;
  _score->SetText(std::to_string(GameData::score));
}

void InGameUI::UpdateLives(int amount, bool saveForRetry) {
  GameData::lives = SaturatingAdd(GameData::lives, amount);
  _lives->SetText(std::to_string(GameData::lives));
  // Lives change at once, so the new total can be copied. UpdateScore adds the points to the start
  // value instead, because GameData::score still lags behind its target.
  if (saveForRetry) GameData::startLevelLives = GameData::lives;
}

// --- Events -----------------------------------------------------------------------------------------------------

void InGameUI::OnCollectibleCollision(engine::SceneObject& collectible) {
  // The object's layer chooses the effect, and the component supplies the amount. Other layers, or
  // a time or score object without its component, change nothing.
  const std::string& layer = collectible.layerName();
  if (layer == "CollectibleTimeUp") {
    if (const auto* c = collectible.GetComponent<CollectibleTimeUp>()) UpdateTime(c->time);
  } else if (layer == "CollectibleLife") {
    UpdateLives(1);
  } else if (layer == "CollectibleScore") {
    if (const auto* c = collectible.GetComponent<CollectibleScore>()) UpdateScore(c->points);
  }
}

void InGameUI::OnDeathPlaneCollision() {
  // Taken before the test: the last life goes from 1 to 0 and ends the game without the life-lost
  // event, its sound or the change to noDeath.
  UpdateLives(-1);
  if (GameData::lives <= 0) {
    GameOver(GameData::GAME_OVER_REASON::NO_MORE_LIVES);
    return;
  }
  EventManager::Instance().Dispatch(EventManager::Instance().OnPlayerLifeLost);
  GameData::noDeath = false;
  AudioManager::Instance().PlaySound(AudioManager::GetVariant("life-lost"), 1.0f);
}

void InGameUI::GameOver(GameData::GAME_OVER_REASON reason) {
  // The state is settled before OnGameOver goes out, so a listener that causes a pause-menu event
  // meanwhile cannot restart the clock. Count-ups stop at the value they have reached, whereas
  // OnExit completes them.
  _levelOver = true;
  ListenForTutorialEnd(false);
  StopHudRoutines();
  SetPauseInteractable(false);
  if (_countdownCanvas->enabled()) _countdownCanvas->SetEnabled(false);
  GameData::gameOver = true;
  EventManager::Instance().Dispatch(EventManager::Instance().OnGameOver, reason);
}

void InGameUI::OnExit() {
  _levelOver = true;
  ListenForTutorialEnd(false);
  SetPauseInteractable(false);
  // Points and seconds already granted count in full: the results are made from them.
  const bool scoreCounting = _updateScoreCO.running();
  const bool timeCounting = _updateTimeCO.running();
  StopHudRoutines();
  if (scoreCounting) {
    GameData::score = _upToDateScore;
    _score->SetText(std::to_string(GameData::score));
  }
  if (timeCounting) {
    GameData::time = _timeTo;
    UpdateTimeText();
  }
}

void InGameUI::OnPauseMenuRequest() {
  SetPauseInteractable(false);
  // Just the clock is stopped here; a time or score count-up keeps its routine.
  StopRoutine(_decreaseTimeCO);
}

void InGameUI::OnPauseMenuHidden() {
  // Closing the menu after the exit or a game over must neither bring the clock back nor enable
  // the button.
  if (_levelOver) return;
  SetPauseInteractable(true);
  StartCountdown();
}

void InGameUI::OnTutorialStart() { SetPauseInteractable(false); }

void InGameUI::OnTutorialEnd() {
  // Unsubscribing first makes this a one-time start: a later tutorial end does not reach this
  // handler and restart the clock.
  ListenForTutorialEnd(false);
  SetPauseInteractable(true);
  StartCountdown();
}

// Goes through the bus rather than stopping the clock itself, so a request sent from elsewhere has
// the same effect through OnPauseMenuRequest.
void InGameUI::ShowPauseMenu() { EventManager::Instance().Dispatch(EventManager::Instance().OnPauseMenuRequest); }

// --- Helpers ----------------------------------------------------------------------------------------------------

void InGameUI::StopHudRoutines() {
  // Stops this component's own routines by handle. The labels' animations run on the labels and go
  // on unless hidden or stopped there.
  StopRoutine(_decreaseTimeCO);
  StopRoutine(_updateTimeCO);
  StopRoutine(_updateScoreCO);
  StopRoutine(_hideRewardedVideoMessageCO);
}

void InGameUI::SetPauseInteractable(bool interactable) {
  _btnPause->SetInteractable(interactable);
  if (_btnPauseIcon) {
    // Changes the alpha alone, so the icon keeps the tint it has in the template.
    engine::Color c = _btnPauseIcon->color();
    c.a = interactable ? 1.0f : PAUSE_OFF_ALPHA;
    _btnPauseIcon->SetColor(c);
  }
}

bool InGameUI::IsCheckpointMessageLevel() const {
  // The first level saves too, without saying so.
  return GameData::lastLevelInd != 0 && GameData::IsCheckpointLevel(GameData::lastLevelInd);
}

void InGameUI::ListenForTutorialEnd(bool listen) {
  // The flag mirrors the subscription and changes nowhere else, so repeated calls are harmless:
  // the handler is not added twice, nor removed when it was not added. Init, OnExit, GameOver and
  // OnDestroy rely on this.
  if (listen == _waitingForTutorial) return;
  _waitingForTutorial = listen;
  if (listen) EventManager::Instance().OnTutorialEnd.Add(this, &InGameUI::OnTutorialEnd);
  else EventManager::Instance().OnTutorialEnd.Remove(this, &InGameUI::OnTutorialEnd);
}

void InGameUI::Update() {
  // Checked each frame because the window size, safe area or canvas scale can change during play;
  // when the compared values are the same, the call returns early.
  FitNotchStrip();
  detail::PressOnPauseKey(engine(), *_btnPause);
}

void InGameUI::FitNotchStrip() {
  const engine::ui::UiSystem* ui = engine().system<engine::ui::UiSystem>();
  engine::ui::RectTransform* rt = _notchBlackBg->object().GetComponent<engine::ui::RectTransform>();
  if (!ui || !rt) return;
  const engine::Screen& screen = ui->screen();
  const float scale = ui->canvasScale();
  const engine::Vec4 fitted(screen.size.y, screen.safeAreaMin.y, screen.size.x, scale);
  // The stored value starts at -1 in all four parts, which no real screen size matches, so the
  // first call that gets this far does the fitting.
  if (fitted == _notchFittedTo) return;
  _notchFittedTo = fitted;
  // The strip covers what lies above the safe area, across the whole screen. The HUD is laid out in the safe
  // area, so the strip hangs from its top edge.
  const float topInset = screen.safeAreaMin.y;
  // The test on scale also guards the divisions below against zero.
  const bool notched = screen.safeAreaSize().y != screen.size.y && topInset > 0.0f && scale > 0.0f;
  _notchBlackBg->object().SetActive(notched);
  if (!notched) return;
  // Anchored to the parent's top centre with the pivot at the strip's own bottom centre, so its
  // height grows upwards, out of the safe area.
  rt->SetAnchors(engine::Vec2(0.5f, 1.0f), engine::Vec2(0.5f, 1.0f));
  rt->SetPivot(engine::Vec2(0.5f, 0.0f));
  // Screen pixels divided by the canvas scale give layout units: 1200 pixels wide with an inset of
  // 120 at scale 2 makes a strip of 600 by 60.
  rt->SetSize(engine::Vec2(screen.size.x, topInset) / scale);
  const float safeCentreX = 0.5f * (screen.safeAreaMin.x + screen.safeAreaMax.x);
  // Moves the strip from the safe area's centre to the screen's. On a screen 2400 wide with a safe
  // area from 100 to 2400, the centres are 1200 and 1250, so at scale 2 the strip shifts by -25.
  rt->SetLocalPosition(engine::Vec3((0.5f * screen.size.x - safeCentreX) / scale, 0.0f, 0.0f));
}

}  // namespace game
