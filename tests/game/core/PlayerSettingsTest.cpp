/*
 * Checks the player's settings against a store on disk: values written through one store are read
 * back through a second one opened on the same directory, stored values outside their range read
 * as the default, and a listener hears of changes only. The tests share the single PlayerSettings
 * instance, so each loads a store of its own and the fixture detaches listener and store
 * afterwards. Load tells a listener every value, so the tell counter is set back to zero before
 * changes are counted.
 */
#include "game/core/PlayerSettings.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/core/Log.h"
#include "engine/storage/Settings.h"
#include "tests/engine/storage/TempDir.h"

namespace game {
namespace {

class PlayerSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::SetVerboseLog(false); }
  // Unlisten comes before Load, because Load tells values to listeners and a lambda left
  // registered would refer to locals of a test body that has ended.
  void TearDown() override {
    PlayerSettings::Instance().Unlisten(this);
    PlayerSettings::Instance().Load(nullptr);
  }
  engine::testing::TempDir dir;
};

TEST_F(PlayerSettingsTest, EverySettingRoundTripsThroughTheStoreUnderItsOwnKey) {
  PlayerSettings& settings = PlayerSettings::Instance();
  {
    // This store ends with the block, so the values checked further down can only come from the
    // directory, through the second store.
    engine::Settings store(dir.Path());
    settings.Load(&store);
    for (const PlayerSettingInfo& info : PlayerSettings::All()) {
      EXPECT_EQ(settings.Get(info.id), info.defaultValue) << info.key;
      // A value other than the default, inside the range.
      const int value = info.defaultValue == info.max ? info.min : info.max;
      ASSERT_TRUE(settings.Set(info.id, value)) << info.key;
    }
  }
  engine::Settings reopened(dir.Path());
  settings.Load(&reopened);
  for (const PlayerSettingInfo& info : PlayerSettings::All()) {
    const int expected = info.defaultValue == info.max ? info.min : info.max;
    EXPECT_EQ(settings.Get(info.id), expected) << info.key;
    EXPECT_EQ(reopened.Get(info.key), expected) << info.key;
    // The prefix "tiltscape_" is 10 characters long, hence the substr length.
    EXPECT_EQ(std::string_view(info.key).substr(0, 10), "tiltscape_");
  }
}

TEST_F(PlayerSettingsTest, AStoredValueOutsideItsRangeFallsBackToTheDefaultAndStaysStoredUntilSet) {
  engine::Settings store(dir.Path());
  // Four of these are out of range and must read as defaults; only the effects volume of 40 is
  // taken as stored.
  store.SetMany({{"tiltscape_tilt_sensitivity", 900}, {"tiltscape_music_volume", -5},
                 {"tiltscape_invert_up_down", 2}, {"tiltscape_key_pause", 0}, {"tiltscape_effects_volume", 40}});
  PlayerSettings& settings = PlayerSettings::Instance();
  settings.Load(&store);
  EXPECT_EQ(settings.Get(PlayerSetting::TiltSensitivity), 100);
  EXPECT_EQ(settings.Get(PlayerSetting::MusicVolume), 100);
  EXPECT_EQ(settings.Get(PlayerSetting::InvertUpDown), 0);
  EXPECT_EQ(settings.Get(PlayerSetting::KeyPause), PlayerSettings::Info(PlayerSetting::KeyPause).defaultValue);
  EXPECT_EQ(settings.Get(PlayerSetting::EffectsVolume), 40);
  EXPECT_EQ(store.Get("tiltscape_tilt_sensitivity"), 900);  // reading changes nothing on disk
  // 100 is already the value in effect, yet Set has to write it, because the store still holds
  // 900.
  EXPECT_TRUE(settings.Set(PlayerSetting::TiltSensitivity, 100));
  EXPECT_EQ(store.Get("tiltscape_tilt_sensitivity"), 100);
}

TEST_F(PlayerSettingsTest, SetRefusesValuesOutsideTheRangeAndTellsListenersOnlyOfChanges) {
  engine::Settings store(dir.Path());
  PlayerSettings& settings = PlayerSettings::Instance();
  std::map<PlayerSetting, int> told;
  int tells = 0;
  settings.Listen(this, [&](PlayerSetting s, int v) {
    told[s] = v;
    ++tells;
  });
  settings.Load(&store);
  EXPECT_EQ(tells, static_cast<int>(PlayerSettings::COUNT));  // Load tells every value once
  tells = 0;
  EXPECT_FALSE(settings.Set(PlayerSetting::TiltSensitivity, 49));
  EXPECT_FALSE(settings.Set(PlayerSetting::TiltSensitivity, 201));
  EXPECT_FALSE(settings.Set(PlayerSetting::Fullscreen, 2));
  EXPECT_FALSE(store.Has("tiltscape_tilt_sensitivity"));
  EXPECT_TRUE(settings.Set(PlayerSetting::TiltSensitivity, 200));
  // Setting the same value again succeeds but is no change, so the count stays at 1.
  EXPECT_TRUE(settings.Set(PlayerSetting::TiltSensitivity, 200));
  EXPECT_EQ(tells, 1);
  EXPECT_EQ(told[PlayerSetting::TiltSensitivity], 200);
  settings.Unlisten(this);
  settings.Set(PlayerSetting::TiltSensitivity, 50);
  EXPECT_EQ(tells, 1);
}

}  // namespace
}  // namespace game
