#pragma once
// Small shared operations: resetting the engine time scale and the minutes-and-seconds text.
#include <string>

namespace game {

class Misc {
 public:
  // Engine time scale 1, physics step 0.02 s.
  static void ResetTimeScale();
  // "MM:SS" for a whole number of seconds (0 or more); minutes grow past two digits ("100:00").
  static std::string ToMilitaryTime(int seconds);
};

}  // namespace game
