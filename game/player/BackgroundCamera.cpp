/*
 * Keeps a persistent backdrop camera, colours its quad from a pair of hexadecimal strings on Init,
 * and destroys itself when the game returns to the start screen or loads the end of the game.
 */
#include "game/player/BackgroundCamera.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "engine/scene/SceneObject.h"
#include "game/core/EventManager.h"

namespace game {

ENGINE_REGISTER_COMPONENT(BackgroundCamera);

namespace {

// Accepts either letter case, so 'f' and 'F' both give 15. The -1 for other characters is what
// HexToColor tests to reject the text.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

engine::Color BackgroundCamera::HexToColor(std::string_view hex) {
  int channels[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    const std::size_t at = static_cast<std::size_t>(2 * i);
    // Checking the index of the pair's second digit covers both digits. For a five-character text
    // the third pair needs index 5, so both halves become -1 and nothing is read.
    const int high = at + 1 < hex.size() ? HexDigit(hex[at]) : -1;
    const int low = at + 1 < hex.size() ? HexDigit(hex[at + 1]) : -1;
    if (high < 0 || low < 0) {
      // Never reads past the text; the run reports the bad colour and shows black.
      engine::LogError("HexToColor: '" + std::string(hex) + "' is not six hexadecimal digits");
      return {0.0f, 0.0f, 0.0f, 1.0f};
    }
    // "19" gives 1 * 16 + 9 = 25, which becomes about 0.098 after the division by 255.
    channels[i] = high * 16 + low;
  }
  return {static_cast<float>(channels[0]) / 255.0f, static_cast<float>(channels[1]) / 255.0f,
          static_cast<float>(channels[2]) / 255.0f, 1.0f};
}

void BackgroundCamera::Awake() {
  // CameraPreview looks for this camera under the same name, so the object must carry it whatever
  // it was called in content.
  object().SetName(NAME);
  object().SetPersistent();
  EventManager& events = EventManager::Instance();
  events.OnBackToStartScreen.Add(this, &BackgroundCamera::OnBackToStartScreen);
  events.OnLoadingEndGame.Add(this, &BackgroundCamera::OnLoadingEndGame);
}

// Undoes Awake's subscriptions, so the event manager is not left calling a destroyed camera.
void BackgroundCamera::OnDestroy() {
  EventManager& events = EventManager::Instance();
  events.OnBackToStartScreen.Remove(this, &BackgroundCamera::OnBackToStartScreen);
  events.OnLoadingEndGame.Remove(this, &BackgroundCamera::OnLoadingEndGame);
}

void BackgroundCamera::Init(const std::string& bottomHex, const std::string& topHex) {
  engine::MeshRenderer* quad = _quadRenderer.get();
  // Without a renderer the call does nothing, and the colours are not kept for later.
  if (!quad) return;
  quad->material().SetColor("_BottomColor", HexToColor(bottomHex));
  quad->material().SetColor("_TopColor", HexToColor(topHex));
}

// A persistent object needs an explicit end, and these two events provide it.
void BackgroundCamera::OnBackToStartScreen() { engine().Destroy(object()); }
void BackgroundCamera::OnLoadingEndGame() { engine().Destroy(object()); }

}  // namespace game
