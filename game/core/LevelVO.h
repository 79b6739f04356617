#pragma once
// One level of the fixed level table. Immutable.
#include <cstdint>
#include <string>

namespace game {

class LevelVO {
 public:
  enum class WEATHER : std::int32_t { CLEAR = 0, DUST = 1, RAIN = 2 };

  LevelVO(std::string levelId, std::string levelName, int startTime, int bestTime, int levelPoints,
          WEATHER weather, int cameraStartSize, std::string backgroundBottomColor, std::string backgroundTopColor)
      : _levelId(std::move(levelId)), _levelName(std::move(levelName)), _startTime(startTime), _bestTime(bestTime),
        _levelPoints(levelPoints), _weather(weather), _cameraStartSize(cameraStartSize),
        _backgroundBottomColor(std::move(backgroundBottomColor)), _backgroundTopColor(std::move(backgroundTopColor)) {}

  // Scene name of the level.
  const std::string& levelId() const { return _levelId; }
  // Title shown to the player.
  const std::string& levelName() const { return _levelName; }
  // Countdown at level start, seconds.
  int startTime() const { return _startTime; }
  // Par time for the time bonus, seconds.
  int bestTime() const { return _bestTime; }
  int levelPoints() const { return _levelPoints; }
  WEATHER weather() const { return _weather; }
  int cameraStartSize() const { return _cameraStartSize; }
  // Six hex digits RRGGBB, no '#'.
  const std::string& backgroundBottomColor() const { return _backgroundBottomColor; }
  const std::string& backgroundTopColor() const { return _backgroundTopColor; }

 private:
  std::string _levelId;
  std::string _levelName;
  int _startTime;
  int _bestTime;
  int _levelPoints;
  WEATHER _weather;
  int _cameraStartSize;
  std::string _backgroundBottomColor;
  std::string _backgroundTopColor;
};

}  // namespace game
