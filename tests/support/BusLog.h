/*
 * Records events by installing itself as the event bus's observer on construction and clearing
 * that observer on destruction, so the engine it reads the time from must outlive it.
 */
#pragma once
// Every game event raised while it lives, with its game time and payload (the bus's observer).
#include <string>
#include <vector>

#include "engine/platform/Engine.h"
#include "game/core/EventManager.h"

namespace testing_support {

struct BusLog {
  struct Entry {
    std::string name;
    std::string payload;
    double t;
  };
  explicit BusLog(const engine::Engine& engine) {
    game::EventManager::Instance().SetObserver([this, &engine](const char* name, const std::string& payload) {
      entries.push_back({name, payload, engine.time().time});
    });
  }
  ~BusLog() { game::EventManager::Instance().SetObserver(nullptr); }
  // The observer holds this object's address, so a copy would record nothing, yet its destructor
  // would stop the recording.
  BusLog(const BusLog&) = delete;
  BusLog& operator=(const BusLog&) = delete;

  int Count(const std::string& name) const {
    int n = 0;
    for (const Entry& e : entries) n += e.name == name;
    return n;
  }
  // The pointer is good only until the next event is recorded, which may move the entries.
  const Entry* First(const std::string& name) const {
    for (const Entry& e : entries)
      if (e.name == name) return &e;
    return nullptr;
  }
  std::vector<Entry> entries;
};

}  // namespace testing_support
