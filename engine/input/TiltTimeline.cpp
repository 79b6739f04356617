/*
 * Reads timed readings from JSON text and answers which one holds at a given time. Load passes the
 * whole file to Parse, which checks the samples in order and gives up at the first bad one. A
 * timeline it returns therefore has finite, non-negative times that never decrease, and At relies
 * on that order to end its scan early. An empty array is accepted and leaves At with only the flat
 * reading.
 */
#include "engine/input/TiltTimeline.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"

namespace engine {

std::optional<TiltTimeline> TiltTimeline::Load(const std::filesystem::path& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the tilt file " + path.string();
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  return Parse(text.str(), path.string(), error);
}

std::optional<TiltTimeline> TiltTimeline::Parse(const std::string& text, const std::string& source,
                                                std::string& error) {
  const std::string expected = R"( (expected [{"t": seconds, "a": [x, y, z]}, ...]))";
  std::string problem;
  const std::optional<nlohmann::json> parsed = ParseJson(text, problem);
  if (!parsed) {
    error = "tilt file " + source + " is " + problem + expected;
    return std::nullopt;
  }
  const nlohmann::json& doc = *parsed;
  if (!doc.is_array()) {
    error = "tilt file " + source + " holds no array of samples" + expected;
    return std::nullopt;
  }
  TiltTimeline timeline;
  for (std::size_t i = 0; i < doc.size(); ++i) {
    const nlohmann::json& s = doc[i];
    const std::string where = "tilt file " + source + ", sample " + std::to_string(i) + ": ";
    if (!s.is_object() || !s.contains("t") || !s.contains("a")) {
      error = where + "needs \"t\" and \"a\"" + expected;
      return std::nullopt;
    }
    for (const auto& [key, value] : s.items()) {
      if (key != "t" && key != "a") {
        error = where + "unknown key \"" + key + "\"";
        return std::nullopt;
      }
    }
    const nlohmann::json& t = s["t"];
    // The type test comes first because get<double>() throws on a value such as a string.
    if (!t.is_number() || !std::isfinite(t.get<double>()) || t.get<double>() < 0.0) {
      error = where + "\"t\" must be a number of seconds of 0 or more, got " + t.dump();
      return std::nullopt;
    }
    const nlohmann::json& a = s["a"];
    bool numbers = a.is_array() && a.size() == 3;
    // Once `numbers` is false the loop ends, so a[k] is read only from an array of three. The
    // limit is inclusive: 4.0 and -4.0 pass, 4.5 does not.
    for (std::size_t k = 0; numbers && k < 3; ++k)
      numbers = a[k].is_number() && std::fabs(a[k].get<double>()) <= MAX_READING;
    if (!numbers) {
      error = where + "\"a\" must be three numbers [x, y, z] in g, each within " + std::to_string(static_cast<int>(MAX_READING)) +
              " g of 0, got " + a.dump();
      return std::nullopt;
    }
    Sample sample{t.get<double>(), Vec3(a[0].get<float>(), a[1].get<float>(), a[2].get<float>())};
    // Equal times pass, and the later sample then wins in At.
    if (!timeline._samples.empty() && sample.t < timeline._samples.back().t) {
      error = where + "\"t\" " + t.dump() + " comes before the previous sample's; samples must be in time order";
      return std::nullopt;
    }
    timeline._samples.push_back(sample);
  }
  return timeline;
}

Vec3 TiltTimeline::At(double t) const {
  Vec3 reading = FLAT;
  // A tiny tolerance so that a sample written at a frame's time counts from that frame.
  for (const Sample& s : _samples) {
    // With samples at 0, 0.5 and 2, At(1.0) passes the first two, stops at 2 and returns the
    // reading from 0.5.
    if (s.t > t + 1e-9) break;
    reading = s.a;
  }
  return reading;
}

}  // namespace engine
