#pragma once
// The sounds of the interface widgets, played through the game's audio manager. Tests put their own player
// in place to hear what the widgets play.
#include <functional>
#include <string>

namespace game {

class UISound {
 public:
  // Plays a variant of the named sound (AudioManager.GetVariant) at the given volume.
  static void PlayVariant(const std::string& baseName, float volume = 1.0f);

  using Player = std::function<void(const std::string& baseName, float volume)>;
  // Replaces the player; an empty one restores the audio manager.
  static void SetPlayerForTests(Player player);
};

}  // namespace game
