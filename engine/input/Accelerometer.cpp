/*
 * Reads the acceleration from the scene's accelerometer service when there is one, and otherwise
 * returns the flat pose.
 */
#include "engine/input/Accelerometer.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

namespace engine {

Vec3 CurrentAcceleration(const Scene& engine) {
  if (const Accelerometer* sensor = engine.service<Accelerometer>()) return sensor->acceleration();
  // Shared by every scene, so the warning appears once per process.
  static bool told = false;
  if (!told) {
    LogWarning("No accelerometer: the device reads as lying flat");
    told = true;
  }
  return Accelerometer::FLAT;
}

}  // namespace engine
