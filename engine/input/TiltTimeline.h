#pragma once
// A scripted accelerometer for headless runs (--tilt FILE): readings at given times, each held until the
// next one. Before the first sample the device lies flat.
//
// File: a JSON array of samples in time order, [{"t": seconds, "a": [x, y, z]}, ...]; t counts real
// (unscaled) seconds since the run started, a is the reading in g.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/input/Accelerometer.h"

namespace engine {

class TiltTimeline final : public Accelerometer {
 public:
  struct Sample {
    double t = 0.0;
    Vec3 a{0.0f};
  };

  // The largest reading per axis a file may give, in g: a phone held and tilted reads about 1 g; more than
  // this is not a pose, and would throw the ball faster than the physics can follow.
  static constexpr double MAX_READING = 4.0;

  // Reads the file. Returns nullopt with `error` naming the file and what is wrong with it.
  static std::optional<TiltTimeline> Load(const std::filesystem::path& path, std::string& error);
  // Parses a document (`source` names it in errors).
  static std::optional<TiltTimeline> Parse(const std::string& text, const std::string& source, std::string& error);

  // The clock the readings follow (the engine's time); without one the reading is that of time 0.
  void SetClock(const Time* clock) { _clock = clock; }

  Vec3 At(double t) const;
  Vec3 acceleration() const override { return At(_clock ? _clock->unscaledTime : 0.0); }
  const std::vector<Sample>& samples() const { return _samples; }

 private:
  std::vector<Sample> _samples;
  const Time* _clock = nullptr;
};

}  // namespace engine
