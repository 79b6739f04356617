#pragma once
// The one place that plays sound: a music voice and one voice per sound effect on a persistent object.
// Loops the start-screen and end-of-game themes, plays the in-level songs one after another in a shuffled
// order, fades (and pauses) the music for menus and screens, and bends the pitch of every voice down when
// the game is over. The player's music and effects volumes (PlayerSettings) scale every volume it sets,
// fades included, and a change is heard at once: the playing song and running loops follow it.
//
//   AudioManager::Instance().PlaySound(AudioManager::GetVariant("tap-feedback"));
//   AudioManager::Instance().ChangeMusicVolume(0.25f);
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/GameData.h"
#include "game/core/PlayerSettings.h"

namespace engine {
class AudioPlayer;
}

namespace game {

class AudioManager : public engine::Component {
 public:
  static constexpr const char* NAME = "AudioManager";
  // Length in seconds of a music volume fade (what every caller passes as `speed`).
  static constexpr float MUSIC_CHANGE_VOLUME_DURATION = 1.0f;
  // Full music volume; every requested music volume is multiplied by it.
  static constexpr float BASE_MUSIC_VOLUME = 0.5f;

  // The live manager; the first call creates it (loading every clip) on a persistent object.
  static AudioManager& Instance();
  // The live manager, or null when none was made yet (never creates one).
  static AudioManager* Existing();

  // Plays a sound effect from its start at the current pitch level. A sound still playing restarts
  // (one sound never overlaps itself); different sounds overlap freely. An unknown name is reported.
  void PlaySound(const std::string& soundName, float volume = 1.0f);
  // Plays a sound effect in a loop until StopLoop.
  void StartLoop(const std::string& soundName, float volume = 1.0f);
  void StopLoop(const std::string& soundName);
  // baseName + "0" or baseName + "1", drawn from the engine's random source.
  static std::string GetVariant(const std::string& baseName);

  // The start-screen / end-of-game theme, looped, at volume x BASE_MUSIC_VOLUME. Ends the song sequence.
  void PlayStartScreenMusic(float volume = 1.0f);
  void PlayEndGameMusic(float volume = 1.0f);
  // Starts the next in-level song at full music volume; after the last one the order is reshuffled.
  // While songs play, each one that ends is followed by the next (checked every 0.5 s) unless paused.
  void NextSong();
  // Fades the music to volume x BASE_MUSIC_VOLUME over `speed` seconds, then pauses it if asked.
  // A fade to a volume above 0 resumes paused music first. A new fade replaces a running one.
  void ChangeMusicVolume(float volume, float speed = MUSIC_CHANGE_VOLUME_DURATION, bool pauseMusic = false);
  // Returns every voice to pitch 1, at once or along a one-second out-expo glide.
  void ResetPitchLevel(bool immediate = false);

  // --- State, for the run's report and tests --------------------------------------------------------
  float pitchLevel() const { return _pitchLevel; }
  bool musicPaused() const { return _musicPaused; }
  int songInd() const { return _songInd; }
  const engine::AudioPlayer& music() const { return *_music; }
  // The music volume the game asks for; the voice plays it times the player's music volume.
  float musicLevel() const { return _musicLevel; }
  // The voice of a sound effect; null for an unknown name.
  const engine::AudioPlayer* sfx(const std::string& soundName) const;
  // Resource paths of the in-level songs in their current order (an entry is empty for a missing clip).
  std::vector<std::string> musicOrder() const;

  void OnDestroy() override;

 private:
  // One voice of a sound effect and the volume its last start asked for.
  struct Sfx {
    engine::Ref<engine::AudioPlayer> voice;
    float volume = 1.0f;
  };

  void Init();
  void OnPlayerSetting(PlayerSetting setting, int value);
  // The voices at the requested levels times the player's volumes.
  void SetMusicLevel(float level);
  void ApplySfxVolume(Sfx& sfx);
  void ShuffleMusic();
  void StartSong(float volume);
  void PlayTheme(const engine::AudioClipRef& clip, float volume);
  // The effect by name; null (reported) for an unknown one.
  Sfx* Sound(const std::string& soundName);
  void ApplyPitch();
  engine::Routine CheckMusicPlaying();
  engine::Routine ChangeMusicVolumeRoutine(float volume, float speed, bool pauseMusic);
  engine::Routine ChangePitch(float pitchLevel, bool immediate = false);
  void OnGameOver(GameData::GAME_OVER_REASON gameOverReason);

  static inline engine::Ref<AudioManager> _instance;
  static inline engine::Ref<engine::AudioPlayer> _music;

  engine::AudioClipRef _startScreenMusic;
  std::map<std::string, Sfx, std::less<>> _sfx;
  std::vector<engine::AudioClipRef> _musicClips;
  engine::AudioClipRef _endGameMusic;
  int _songInd = -1;
  engine::RoutineHandle _checkMusicPlaying;
  engine::RoutineHandle _changeMusicVolumeCO;
  engine::RoutineHandle _changePitchCO;
  float _pitchLevel = 1.0f;
  bool _musicPaused = false;
  float _musicLevel = 1.0f;
  // The player's music and effects volumes, 0..1.
  float _musicScale = 1.0f;
  float _effectsScale = 1.0f;
};

}  // namespace game
