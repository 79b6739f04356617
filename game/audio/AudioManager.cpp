/*
 * Plays music through one shared voice and each sound effect through a voice of its own. Requested
 * volumes are stored apart from the player's scales and multiplied only when written to a voice,
 * so either can change alone. Songs follow one another through a polling routine that StartSong
 * starts and PlayTheme stops. Fades and pitch glides are routines too, each stopped through its
 * handle before a new one begins.
 */
#include "game/audio/AudioManager.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "engine/audio/AudioPlayer.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "game/core/Easing.h"
#include "game/core/EventManager.h"

namespace game {

namespace {
const std::string kSfxPath = "Audio/Sfx/";
const std::string kMusicPath = "Audio/Music/";
constexpr float kMusicPollSeconds = 0.5f;

// Without a slash the search gives npos, and adding 1 wraps it to 0, so the whole path is
// returned.
std::string ClipName(const engine::AudioClipRef& clip) {
  if (!clip) return "(missing clip)";
  const std::string& path = clip->ResourcePath();
  return path.substr(path.find_last_of('/') + 1);
}
}  // namespace

AudioManager& AudioManager::Instance() {
  if (!_instance) {
    engine::SceneObject& holder = engine::Engine::current().CreateObject(NAME);
    AudioManager& manager = holder.AddComponent<AudioManager>();
    // Both static references are set before Init, which reads the music voice's volume.
    _instance = &manager;
    engine::AudioPlayer& music = holder.AddComponent<engine::AudioPlayer>();
    music.SetPlayOnAwake(false);
    _music = &music;
    manager.Init();
    holder.SetPersistent();
  }
  return *_instance;
}

AudioManager* AudioManager::Existing() { return _instance.get(); }

void AudioManager::Init() {
  _pitchLevel = 1.0f;

  engine::AudioSubsystem& audio = engine::AudioSubsystem::Of(engine());
  _sfx.clear();
  for (const std::string& name : GameData::SFX_CLIP_NAMES) {
    engine::AudioPlayer& voice = object().AddComponent<engine::AudioPlayer>();
    voice.SetPlayOnAwake(false);
    voice.SetClip(audio.LoadClip(kSfxPath + name));
    _sfx[name] = Sfx{&voice, 1.0f};
  }
  _startScreenMusic = audio.LoadClip(kMusicPath + GameData::STARTSCREEN_CLIP_NAME);
  _musicClips.clear();
  for (const std::string& name : GameData::MUSIC_CLIP_NAMES) _musicClips.push_back(audio.LoadClip(kMusicPath + name));
  _endGameMusic = audio.LoadClip(kMusicPath + GameData::ENDGAME_CLIP_NAME);

  EventManager::Instance().OnGameOver.Add(this, &AudioManager::OnGameOver);
  PlayerSettings& settings = PlayerSettings::Instance();
  // Settings are percentages: 80 becomes 0.8. Both scales must be ready before SetMusicLevel below
  // multiplies by one of them.
  _musicScale = static_cast<float>(settings.Get(PlayerSetting::MusicVolume)) / 100.0f;
  _effectsScale = static_cast<float>(settings.Get(PlayerSetting::EffectsVolume)) / 100.0f;
  // The callback captures this manager, so OnDestroy has to unlisten.
  settings.Listen(this, [this](PlayerSetting setting, int value) { OnPlayerSetting(setting, value); });
  SetMusicLevel(_music->volume());
  ShuffleMusic();
}

// Reapplies the stored requests under the new scale: a music level of 0.5 with the setting moved
// to 40 plays at 0.2.
void AudioManager::OnPlayerSetting(PlayerSetting setting, int value) {
  const float scale = static_cast<float>(value) / 100.0f;
  if (setting == PlayerSetting::MusicVolume) {
    _musicScale = scale;
    SetMusicLevel(_musicLevel);
  } else if (setting == PlayerSetting::EffectsVolume) {
    _effectsScale = scale;
    for (auto& [name, sfx] : _sfx) ApplySfxVolume(sfx);
  }
}

void AudioManager::SetMusicLevel(float level) {
  _musicLevel = std::clamp(level, 0.0f, 1.0f);
  _music->SetVolume(_musicLevel * _musicScale);
}

void AudioManager::ApplySfxVolume(Sfx& sfx) {
  sfx.voice->SetVolume(sfx.volume * _effectsScale);
}

void AudioManager::OnDestroy() {
  StopAllRoutines();
  EventManager::Instance().OnGameOver.Remove(this, &AudioManager::OnGameOver);
  PlayerSettings::Instance().Unlisten(this);
  // Only the registered manager clears the shared references; the next Instance call then builds a
  // new object and music voice.
  if (_instance.get() == this) {
    _instance.Reset();
    _music.Reset();
  }
}

// Swaps each position with one drawn from itself to the end, so entries already placed stay put.
void AudioManager::ShuffleMusic() {
  engine::Random& random = engine().random();
  const int n = static_cast<int>(_musicClips.size());
  for (int i = 0; i < n; ++i) {
    const int j = random.Range(i, n);
    std::swap(_musicClips[static_cast<size_t>(i)], _musicClips[static_cast<size_t>(j)]);
  }
}

std::string AudioManager::GetVariant(const std::string& baseName) {
  return baseName + std::to_string(engine::Engine::current().random().Range(0, 2));
}

// The pointer leads into the map's own entry, so volumes written through it are kept; it stays
// valid until Init clears the map.
AudioManager::Sfx* AudioManager::Sound(const std::string& soundName) {
  auto found = _sfx.find(soundName);
  if (found == _sfx.end()) {
    engine::LogError("AudioManager: no sound effect named '" + soundName + "'");
    return nullptr;
  }
  return &found->second;
}

const engine::AudioPlayer* AudioManager::sfx(const std::string& soundName) const {
  auto found = _sfx.find(soundName);
  return found == _sfx.end() ? nullptr : found->second.voice.get();
}

// A missing clip still takes an entry, so positions match songInd().
std::vector<std::string> AudioManager::musicOrder() const {
  std::vector<std::string> order;
  for (const auto& clip : _musicClips) order.push_back(clip ? clip->ResourcePath() : std::string());
  return order;
}

void AudioManager::PlaySound(const std::string& soundName, float volume) {
  Sfx* sound = Sound(soundName);
  if (!sound) return;
  sound->voice->SetPitch(_pitchLevel);
  // The volume goes on before the start so that no first samples sound at the previous volume.
  sound->volume = GameData::NO_AUDIO ? 0.0f : volume;
  // The stored volume is unscaled: 0.8 with effects at 50 plays at 0.4, and a later settings
  // change can recompute it.
  ApplySfxVolume(*sound);
  sound->voice->Play();
}

// The loop flag stays on the voice until StopLoop, as PlaySound does not touch it. An unknown name
// returns here and so is reported once.
void AudioManager::StartLoop(const std::string& soundName, float volume) {
  Sfx* sound = Sound(soundName);
  if (!sound) return;
  sound->voice->SetLoop(true);
  PlaySound(soundName, volume);
}

void AudioManager::StopLoop(const std::string& soundName) {
  Sfx* sound = Sound(soundName);
  if (!sound) return;
  engine::AudioPlayer* voice = sound->voice.get();
  // Cleared even when the voice is silent, so that a later PlaySound plays once.
  voice->SetLoop(false);
  if (voice->isPlaying()) voice->Stop();
}

void AudioManager::PlayStartScreenMusic(float volume) { PlayTheme(_startScreenMusic, volume); }

void AudioManager::PlayEndGameMusic(float volume) { PlayTheme(_endGameMusic, volume); }

void AudioManager::PlayTheme(const engine::AudioClipRef& clip, float volume) {
  StopRoutine(_checkMusicPlaying);
  // A theme sets the music outright. A fade still running (a pause menu left within its second) would
  // fade the theme out and pause it; a pause left over from the level would keep the songs after the
  // theme from following one another.
  StopRoutine(_changeMusicVolumeCO);
  _musicPaused = false;
  _music->SetClip(clip);
  _music->SetLoop(true);
  SetMusicLevel(GameData::NO_AUDIO ? 0.0f : volume * BASE_MUSIC_VOLUME);
  _music->Play();
}

void AudioManager::NextSong() { StartSong(BASE_MUSIC_VOLUME); }

// Takes a final level, not one still to be multiplied by BASE_MUSIC_VOLUME: the poll passes
// _musicLevel, which already includes it. At least one song must be loaded.
void AudioManager::StartSong(float volume) {
  assert(!_musicClips.empty() && "no in-level songs");
  // A theme leaves the voice looping, and a looping song would not end to let the next one follow.
  if (_music->loop()) _music->SetLoop(false);
  StopRoutine(_checkMusicPlaying);
  const int n = static_cast<int>(_musicClips.size());
  // The index starts at -1, so the first song is entry 0. With three songs it runs 0, 1, 2, then
  // reshuffles and returns to 0.
  if (_songInd < n - 1) {
    ++_songInd;
  } else {
    ShuffleMusic();
    _songInd = 0;
  }
  const engine::AudioClipRef& song = _musicClips[static_cast<size_t>(_songInd)];
  engine::LogInfo("AudioManager: song " + std::to_string(_songInd) + " " + ClipName(song));
  _music->SetClip(song);
  SetMusicLevel(GameData::NO_AUDIO ? 0.0f : volume);
  _music->SetPitch(_pitchLevel);
  _music->Play();
  // The music plays now, whatever paused it before.
  _musicPaused = false;
  _checkMusicPlaying = StartRoutine(CheckMusicPlaying());
}

// Each run checks once, then either restarts itself or lets StartSong begin a new poll. The paused
// flag keeps a pause from being taken for the end of a song.
engine::Routine AudioManager::CheckMusicPlaying() {
  co_await engine::Seconds(kMusicPollSeconds);
  if (!_music->isPlaying() && !_musicPaused) {
    // The song ended: the next one goes on at the level the music was left at, so a screen that
    // lowered or muted the music keeps it lowered.
    StartSong(_musicLevel);
  } else {
    _checkMusicPlaying = StartRoutine(CheckMusicPlaying());
  }
}

void AudioManager::ChangeMusicVolume(float volume, float speed, bool pauseMusic) {
  const float target = GameData::NO_AUDIO ? 0.0f : volume * BASE_MUSIC_VOLUME;
  // Resuming follows the volume asked for, not the muted target: with NO_AUDIO the songs still go on.
  if (_musicPaused && volume > 0.0f) {
    _musicPaused = false;
    _music->Resume();
  }
  // The new fade starts from the current _musicLevel, so replacing one midway causes no jump.
  StopRoutine(_changeMusicVolumeCO);
  _changeMusicVolumeCO = StartRoutine(ChangeMusicVolumeRoutine(target, speed, pauseMusic));
}

// From 0.5 to 0.1 with speed 1 and frames of 0.25 s, the levels are 0.5, 0.4, 0.3, 0.2, then 0.1.
// A speed of 0 or less reaches the target on the next frame.
engine::Routine AudioManager::ChangeMusicVolumeRoutine(float volume, float speed, bool pauseMusic) {
  float t = 0.0f;
  const float start = _musicLevel;
  while (t < 1.0f) {
    SetMusicLevel(start + (volume - start) * t);
    t += speed > 0.0f ? engine().time().deltaTime / speed : 1.0f;
    co_await engine::NextFrame();
  }
  // The loop's last step falls short of the target, so it is set exactly here, before a requested
  // pause.
  SetMusicLevel(volume);
  if (pauseMusic) {
    _musicPaused = true;
    _music->Pause();
  }
}

void AudioManager::ResetPitchLevel(bool immediate) {
  StopRoutine(_changePitchCO);
  _changePitchCO = StartRoutine(ChangePitch(1.0f, immediate));
}

// Glides toward pitch 0, replacing a running reset so that two routines do not both write
// _pitchLevel.
void AudioManager::OnGameOver(GameData::GAME_OVER_REASON) {
  StopRoutine(_changePitchCO);
  _changePitchCO = StartRoutine(ChangePitch(0.0f, false));
}

void AudioManager::ApplyPitch() {
  _music->SetPitch(_pitchLevel);
  for (auto& [name, sound] : _sfx) sound.voice->SetPitch(_pitchLevel);
}

engine::Routine AudioManager::ChangePitch(float pitchLevel, bool immediate) {
  if (immediate) {
    _pitchLevel = pitchLevel;
    ApplyPitch();
    co_await engine::NextFrame();
    co_return;
  }
  // Out-expo over about one second; it ends on the eased value of its last frame, not on the end value.
  float t = 0.0f;
  // Starting from the current pitch lets a reset take over a game-over glide where it stopped.
  const float start = _pitchLevel;
  const float end = pitchLevel;
  while (t < 1.0f) {
    _pitchLevel = Easing::EaseOutExpo(start, end, t);
    ApplyPitch();
    t += engine().time().deltaTime;
    co_await engine::NextFrame();
  }
}

}  // namespace game
