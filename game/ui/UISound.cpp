#include "game/ui/UISound.h"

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
  // The audio manager joins here once it is part of the game.
  (void)baseName;
  (void)volume;
}

void UISound::SetPlayerForTests(Player player) { TestPlayer() = std::move(player); }

}  // namespace game
