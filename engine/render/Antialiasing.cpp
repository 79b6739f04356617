/*
 * Converts antialiasing modes to and from names and stored numbers through one table, and settles
 * which choice wins. That choice may still be Auto; MsaaSamples turns it into a sample count, for
 * which it needs the renderer string.
 */
#include "engine/render/Antialiasing.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace engine {

namespace {
constexpr struct {
  Antialiasing mode;
  const char* name;
} kModes[] = {{Antialiasing::Auto, "auto"}, {Antialiasing::Off, "off"}, {Antialiasing::Msaa2, "msaa2"},
              {Antialiasing::Msaa4, "msaa4"}};
}  // namespace

std::optional<Antialiasing> AntialiasingFromName(std::string_view name) {
  for (const auto& m : kModes)
    if (name == m.name) return m.mode;
  return std::nullopt;
}

std::optional<Antialiasing> AntialiasingFromStored(int value) {
  for (const auto& m : kModes)
    if (value == static_cast<int>(m.mode)) return m.mode;
  return std::nullopt;
}

const char* AntialiasingName(Antialiasing mode) {
  for (const auto& m : kModes)
    if (mode == m.mode) return m.name;
  return "auto";
}

// The flag is cleared first, so it holds a fresh answer on every path; null is accepted. A
// command-line mode returns before the stored value is looked at, so a bad one goes unreported
// then. Stored 3 matches no mode: Auto, flag set.
Antialiasing ChooseAntialiasing(std::optional<Antialiasing> commandLine, std::optional<int> stored, bool* damaged) {
  if (damaged) *damaged = false;
  if (commandLine) return *commandLine;
  if (!stored) return Antialiasing::Auto;
  if (auto mode = AntialiasingFromStored(*stored)) return *mode;
  if (damaged) *damaged = true;
  return Antialiasing::Auto;
}

bool IsSoftwareRenderer(std::string_view glRenderer) {
  std::string lower(glRenderer);
  // tolower is undefined for negative values, hence the unsigned char.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* software : {"llvmpipe", "softpipe", "swiftshader"})
    if (lower.find(software) != std::string::npos) return true;
  return false;
}

int MsaaSamples(Antialiasing mode, std::string_view glRenderer) {
  switch (mode) {
    case Antialiasing::Off: return 0;
    case Antialiasing::Msaa2: return 2;
    case Antialiasing::Msaa4: return 4;
    case Antialiasing::Auto: break;
  }
  return IsSoftwareRenderer(glRenderer) ? 0 : 4;
}

}  // namespace engine
