/*
 * Exercises AudioPlayer as a scene component: fields read from scene JSON, playback driven by
 * engine frames, and the subsystem behind it. The fixture writes a tone and four scenes into a
 * scratch folder, then gives that folder to both the engine's assets and a silent audio subsystem.
 * The playback tests load a scene, fetch the component from its "Speaker" object and step fixed
 * frames, so play positions are plain arithmetic. The last test uses a bare engine to cover audio
 * that was not installed beforehand.
 */
#include "engine/audio/AudioPlayer.h"

#include "engine/assets/Assets.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "tests/engine/audio/AudioTestFiles.h"

#include <gtest/gtest.h>

#include <fstream>

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60;

// An engine whose content folder holds a one-second tone and scenes with sound objects.
class AudioPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetVerboseLog(false);
    ClearLoggedErrors();
    test::WriteTone(_dir.Path() / "Audio/Sfx/tone.wav", {.seconds = 1.0});
    std::filesystem::create_directories(_dir.Path() / "scenes");
    WriteScene("Hum", R"({"type": "AudioPlayer", "clip": "Audio/Sfx/tone", "volume": 0.25, "pitch": 2})");
    WriteScene("Drone", R"({"type": "AudioPlayer", "clip": "Audio/Sfx/tone", "loop": true, "playOnAwake": false})");
    WriteScene("Loud", R"({"type": "AudioPlayer", "clip": "Audio/Sfx/tone", "volume": 1.5})");
    WriteScene("Backwards", R"({"type": "AudioPlayer", "clip": "Audio/Sfx/tone", "pitch": -1})");
    _engine.SetAssets(std::make_unique<Assets>(_engine, std::vector<std::filesystem::path>{_dir.Path()}));
    // Must come before a scene loads: a player that finds no subsystem gets a silent one without
    // content folders, and its clip would be null.
    AudioSubsystem::Install(_engine, {true, {_dir.Path()}});
  }
  void TearDown() override { ClearLoggedErrors(); }

  // Wraps one component's raw JSON in a scene whose only object has the name that Speaker() looks
  // up. The temporary stream closes the file at the end of the statement.
  void WriteScene(const std::string& name, const std::string& component) {
    std::ofstream(_dir.Path() / "scenes" / (name + ".json"))
        << R"({"objects": [{"name": "Speaker", "components": [)" << component << "]}]}";
  }
  // Needs a loaded scene; call it again after each load, since every scene brings its own Speaker.
  AudioPlayer& Speaker() { return *_engine.Find("Speaker")->GetComponent<AudioPlayer>(); }
  // Rounds to whole frames, so 0.25 s gives 15; the added half keeps a quotient just under a whole
  // number from losing a frame.
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) _engine.RunFrame(kFrame);
  }

  test::ScratchDir _dir;
  Engine _engine;
};

TEST_F(AudioPlayerTest, ContentFieldsSetTheVoiceAndPlayOnAwakeStartsIt) {
  ASSERT_TRUE(_engine.LoadSceneNow("Hum"));
  AudioPlayer& hum = Speaker();
  ASSERT_NE(hum.clip(), nullptr);
  EXPECT_EQ(hum.clip()->ResourcePath(), "Audio/Sfx/tone");
  EXPECT_FLOAT_EQ(hum.volume(), 0.25f);
  EXPECT_FLOAT_EQ(hum.pitch(), 2.0f);
  EXPECT_FALSE(hum.loop());
  EXPECT_TRUE(hum.isPlaying());
  // At pitch 2 the one-second clip lasts half a second.
  Run(0.25f);
  EXPECT_TRUE(hum.isPlaying());
  EXPECT_NEAR(hum.time(), 0.5f, 1e-3);
  // 0.55 s in total is 1.1 s of clip time at pitch 2, past the end.
  Run(0.3f);
  EXPECT_FALSE(hum.isPlaying());

  ASSERT_TRUE(_engine.LoadSceneNow("Drone"));
  AudioPlayer& drone = Speaker();
  EXPECT_TRUE(drone.loop());
  EXPECT_FALSE(drone.isPlaying()) << "playOnAwake false";
  EXPECT_TRUE(LoggedErrors().empty());
}

TEST_F(AudioPlayerTest, VoicesRunOnRealTimeWhileGameTimeStands) {
  ASSERT_TRUE(_engine.LoadSceneNow("Drone"));
  AudioPlayer& drone = Speaker();
  drone.Play();
  _engine.SetTimeScale(0.0f);
  // 75 frames are 1.25 s of real time, which the one-second loop wraps to 0.25 s.
  Run(1.25f);
  EXPECT_TRUE(drone.isPlaying()) << "a looping voice wraps";
  EXPECT_NEAR(drone.time(), 0.25f, 1e-3);

  drone.Pause();
  Run(0.5f);
  EXPECT_TRUE(drone.isPaused());
  EXPECT_NEAR(drone.time(), 0.25f, 1e-3);
  drone.Resume();
  Run(0.25f);
  EXPECT_NEAR(drone.time(), 0.5f, 1e-3);
  drone.Play();
  EXPECT_EQ(drone.time(), 0.0f) << "Play restarts a playing voice";
}

TEST_F(AudioPlayerTest, DisablingStopsAndEnablingPlaysAgainOnAwake) {
  ASSERT_TRUE(_engine.LoadSceneNow("Hum"));
  AudioPlayer& hum = Speaker();
  Run(0.1f);
  // Deactivating stops rather than pauses: the voice was near 0.2 s, and reactivating starts it
  // from 0.
  hum.object().SetActive(false);
  EXPECT_FALSE(hum.isPlaying());
  EXPECT_EQ(hum.time(), 0.0f);
  hum.object().SetActive(true);
  EXPECT_TRUE(hum.isPlaying());
  EXPECT_EQ(hum.time(), 0.0f);
}

TEST_F(AudioPlayerTest, OutOfRangeFieldsNameTheFileAndField) {
  for (const char* scene : {"Loud", "Backwards"}) {
    SCOPED_TRACE(scene);
    // Cleared per scene so the count below covers this load alone.
    ClearLoggedErrors();
    EXPECT_FALSE(_engine.LoadSceneNow(scene));
    ASSERT_EQ(LoggedErrors().size(), 1u);
    const std::string& error = LoggedErrors()[0];
    EXPECT_NE(error.find(std::string(scene) + ".json"), std::string::npos) << error;
    EXPECT_NE(error.find(std::string(scene) == "Loud" ? "volume" : "pitch"), std::string::npos) << error;
  }
}

TEST(AudioSubsystem, AnEngineWithoutAudioGetsASilentOneWhoseClipsAreAllMissing) {
  SetVerboseLog(false);
  ClearLoggedErrors();
  Engine engine;
  engine.StartEmptyScene("Test");
  EXPECT_EQ(engine.system<AudioSubsystem>(), nullptr);
  AudioPlayer& player = engine.CreateObject("Speaker").AddComponent<AudioPlayer>();
  AudioSubsystem* audio = engine.system<AudioSubsystem>();
  ASSERT_NE(audio, nullptr);
  EXPECT_TRUE(audio->audio().IsSilent());
  EXPECT_EQ(&AudioSubsystem::Of(engine), audio);
  player.SetClip("Audio/Sfx/exit0");
  player.SetClip("Audio/Sfx/exit1");
  player.Play();
  EXPECT_EQ(player.clip(), nullptr);
  EXPECT_FALSE(player.isPlaying());
  EXPECT_TRUE(LoggedErrors().empty()) << "no content folders is said once as a warning, not per clip";
}

}  // namespace
}  // namespace engine
