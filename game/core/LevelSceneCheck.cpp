/*
 * Stops the run when the active scene is named in the level table but holds no active Level; other
 * scenes pass untouched.
 */
#include "game/core/LevelSceneCheck.h"

#include <algorithm>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "game/core/GameData.h"
#include "game/core/Level.h"

namespace game {

void LevelSceneCheck::SceneLoaded(engine::Scene& loaded) {
  engine::Engine& engine = engine::EngineOf(loaded);
  const std::string& scene = engine.activeSceneName();
  const auto& levels = GameData::levelVOs();
  const auto level = std::find_if(levels.begin(), levels.end(), [&](const LevelVO& l) { return l.levelId() == scene; });
  if (level == levels.end()) return;
  // An inactive object does not count, even if it carries a Level.
  for (const auto& object : engine.objects())
    if (object->activeInHierarchy() && object->GetComponent<Level>()) return;
  // The error names this relative path unless the assets can supply the real location, such as a
  // mod's file.
  std::string file = "scenes/" + scene + ".json";
  if (engine.hasAssets())
    if (const engine::ContentFile found = engine.assets().Find(file); found.found()) file = found.file.string();
  engine::LogError(file + ": scene '" + scene + "' is level " + std::to_string(level - levels.begin()) +
                   " of the level table but has no active Level object, so it cannot be played");
  engine.RequestQuit();
}

}  // namespace game
