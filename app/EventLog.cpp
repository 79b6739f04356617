/*
 * Counts events from the game's event manager by name, printing each with its game time if asked.
 */
#include "app/EventLog.h"

#include <cstdio>

#include "engine/platform/Engine.h"
#include "game/core/EventManager.h"

namespace app {

EventLog::EventLog(const engine::Engine& engine, bool print) : _engine(engine), _print(print) {
  game::EventManager::Instance().SetObserver([this](const char* name, const std::string& payload) {
    ++_counts[name];
    if (!_print) return;
    std::printf("event %.3f %s%s%s\n", _engine.time().time, name, payload.empty() ? "" : " ", payload.c_str());
  });
}

// The observer captured this object, so it is removed before the counts go.
EventLog::~EventLog() { game::EventManager::Instance().SetObserver(nullptr); }

}  // namespace app
