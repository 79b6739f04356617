/*
 * Sends a widget's sound either to the replacement player, with the base name unchanged, or to the
 * audio manager, with a variant chosen from that name.
 */
#include "game/ui/UISound.h"

#include "game/audio/AudioManager.h"

namespace game {
namespace {
UISound::Player& TestPlayer() {
  static UISound::Player player;
  return player;
}
}  // namespace

void UISound::PlayVariant(const std::string& baseName, float volume) {
  if (TestPlayer()) {
    TestPlayer()(baseName, volume);
    return;
  }
  AudioManager::Instance().PlaySound(AudioManager::GetVariant(baseName), volume);
}

void UISound::SetPlayerForTests(Player player) { TestPlayer() = std::move(player); }

}  // namespace game
