#pragma once
// Runs the engine without a window: fixed frame time, as fast as the machine allows.
namespace engine {

class Engine;

// Runs frames of 1/fps seconds until `seconds` of game time have passed. Returns false (with an
// error logged) if game time stopped advancing long before that (time scale left at 0).
bool RunHeadless(Engine& engine, double seconds, int fps);

}  // namespace engine
