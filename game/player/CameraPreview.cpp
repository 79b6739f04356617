/*
 * Checks the chosen level index, makes that level current, then prepares the main and background
 * cameras from its data.
 */
#include "game/player/CameraPreview.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "engine/scene/SceneObject.h"
#include "game/core/FindOrInstantiate.h"
#include "game/core/GameData.h"
#include "game/player/BackgroundCamera.h"
#include "game/player/MainCamera.h"

namespace game {

ENGINE_REGISTER_COMPONENT(CameraPreview);

void CameraPreview::Start() {
  const int count = static_cast<int>(GameData::levelVOs().size());
  // A table of 40 levels accepts 0 to 39. Any other index is logged and leaves the current level
  // and both cameras untouched.
  if (_levelIndex < 0 || _levelIndex >= count) {
    engine::LogError("CameraPreview: levelIndex " + std::to_string(_levelIndex) + " is outside the level table (0 to " +
                     std::to_string(count - 1) + ")");
    return;
  }
  // Must come before currentLevelVO is read, since the index is what selects the current level.
  GameData::lastLevelInd = _levelIndex;
  const LevelVO& level = *GameData::currentLevelVO;
  // Each camera is handled separately, so failing to get one does not stop the other from being
  // set up.
  if (MainCamera* camera = FindOrInstantiate<MainCamera>(engine(), MainCamera::NAME, MainCamera::NAME))
    camera->Reset(static_cast<float>(level.cameraStartSize()));
  if (BackgroundCamera* background = FindOrInstantiate<BackgroundCamera>(engine(), BackgroundCamera::NAME, BackgroundCamera::NAME))
    background->Init(level.backgroundBottomColor(), level.backgroundTopColor());
}

}  // namespace game
