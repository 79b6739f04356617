// The closing scene after the last level, stepped by hand: the final score, the completionist achievement, the
// end-game music, the fireworks and their sounds, and the one-tap Exit.
#include "game/screens/EndGameScreen.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../../support/LevelWorld.h"
#include "engine/assets/Assets.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "game/audio/AudioManager.h"
#include "game/screens/EndGameScreenParticleSystem.h"
#include "game/ui/CustomUIButton.h"
#include "game/ui/CustomUILabel.h"

namespace {

using game::EndGameScreen;
using game::EndGameScreenParticleSystem;
using game::EventManager;
using game::GameData;
using testing_support::LevelWorld;

// Every test starts in a new world with the EndGame scene loaded and one frame run; the times
// passed to RunUntil are on that world's clock.
class EndGameScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SetVerboseLog(false);
    // The score is static data and has to be in place before the scene loads, since one frame
    // later the label is expected to read 254300pt.
    GameData::score = 254300;
    // A fatal failure in SetUp makes gtest skip the test body, so screen() is not reached without
    // its scene.
    ASSERT_TRUE(world.engine.LoadSceneNow(EndGameScreen::SCENE));
    world.Frame();
  }
  // Looks the object up on each call and dereferences it unchecked, so call it only while the
  // EndGame scene is loaded, not after Exit has led to StartScreen.
  EndGameScreen& screen() const {
    return *world.engine.Find(EndGameScreen::NAME)->GetComponent<EndGameScreen>();
  }
  bool TapExit() {
    return world.engine.system<engine::ui::UiSystem>()->TapButton(screen().btnExit().button());
  }
  std::vector<EndGameScreenParticleSystem*> Fireworks() const {
    std::vector<EndGameScreenParticleSystem*> found;
    for (const auto& o : world.engine.objects())
      if (auto* f = o->GetComponent<EndGameScreenParticleSystem>()) found.push_back(f);
    return found;
  }

  LevelWorld world{false};  // the game's own content
};

TEST_F(EndGameScreenTest, ShowsTheFinalScoreUnlocksTheCompletionistAndPlaysTheEndGameMusic) {
  EXPECT_EQ(screen().finalScoreValue().text(), "254300pt");
  const nlohmann::json achievements = world.games.ReportState()["achievements"];
  // Indexing a const json object with a missing key is undefined, so the key is asserted before it
  // is read.
  ASSERT_TRUE(achievements.contains(GameData::ACHIEVEMENT_THE_COMPLETIONIST)) << achievements.dump();
  EXPECT_EQ(achievements[GameData::ACHIEVEMENT_THE_COMPLETIONIST]["unlocked"], true);
  const engine::AudioPlayer& music = game::AudioManager::Instance().music();
  ASSERT_NE(music.clip(), nullptr);
  EXPECT_NE(music.clip()->ResourcePath().find(GameData::ENDGAME_CLIP_NAME), std::string::npos);
  EXPECT_TRUE(music.isPlaying());
  EXPECT_TRUE(engine::LoggedErrors().empty());
}

TEST_F(EndGameScreenTest, EachFireworkBurstsInTheUpperHalfAlternatingItsSoundsFromFireworks1) {
  const std::vector<EndGameScreenParticleSystem*> fireworks = Fireworks();
  ASSERT_GE(fireworks.size(), 2u) << "the scene has several fireworks";
  const engine::Camera& camera = *world.engine.Find("Main Camera")->GetComponent<engine::Camera>();
  std::map<EndGameScreenParticleSystem*, int> last;
  std::map<EndGameScreenParticleSystem*, std::vector<std::string>> sounds;
  std::map<EndGameScreenParticleSystem*, std::vector<double>> times;
  // The starting index is the baseline: a burst is recognised only by sfxInd differing from the
  // value last seen, and the first change has to bring 1.
  for (auto* f : fireworks) last[f] = f->sfxInd();
  const double start = world.now();
  while (world.now() < start + 10.0) {
    world.Frame();
    for (auto* f : fireworks) {
      if (f->sfxInd() == last[f]) continue;
      last[f] = f->sfxInd();
      const std::string sound = "fireworks" + std::to_string(f->sfxInd());
      sounds[f].push_back(sound);
      times[f].push_back(world.now());
      EXPECT_TRUE(game::AudioManager::Instance().sfx(sound)->isPlaying()) << sound << " at " << world.now();
      // Viewport coordinates run from 0 to 1 across the screen, with z as the distance from the
      // camera; the 1e-3 margins absorb float rounding.
      const engine::Vec3 onScreen = camera.WorldToViewportPoint(f->position());
      EXPECT_GE(onScreen.x, -1e-3f);
      EXPECT_LE(onScreen.x, 1.0f + 1e-3f);
      EXPECT_GE(onScreen.y, 0.5f - 1e-3f) << "upper half";
      EXPECT_LE(onScreen.y, 1.0f + 1e-3f);
      EXPECT_NEAR(onScreen.z, 1.0f, 1e-3f) << "one unit in front of the camera";
      EXPECT_EQ(f->object().transform().position(), f->position());
    }
  }
  for (auto* f : fireworks) {
    SCOPED_TRACE(f->object().name());
    // Ten seconds hold six whole waits of 1.5 s (10 / 1.5 = 6.67), so even the slowest firework
    // reaches six bursts.
    ASSERT_GE(sounds[f].size(), 6u);  // at most 1.5 s apart
    for (std::size_t i = 0; i < sounds[f].size(); ++i)
      EXPECT_EQ(sounds[f][i], i % 2 == 0 ? "fireworks1" : "fireworks0") << "burst " << i;
    for (std::size_t i = 1; i < times[f].size(); ++i) {
      // A wait ends on the first frame at or after its due time, so only the upper limit gets an
      // extra FRAME; 1e-6 covers rounding.
      EXPECT_GE(times[f][i] - times[f][i - 1], EndGameScreenParticleSystem::MIN_WAIT - 1e-6);
      EXPECT_LE(times[f][i] - times[f][i - 1], EndGameScreenParticleSystem::MAX_WAIT + LevelWorld::FRAME + 1e-6);
    }
  }
  EXPECT_NE(times[fireworks[0]], times[fireworks[1]]) << "each firework waits on its own";
}

TEST_F(EndGameScreenTest, ExitTakesTapsOnceShownAndOnlyOneTap) {
  int returns = 0;
  // The observer holds a reference to the local counter, so it is removed below before the counter
  // goes out of scope.
  EventManager::Instance().SetObserver([&returns](const char* name, const std::string&) {
    returns += std::string(name) == "OnBackToStartScreen";
  });
  world.RunUntil(7.0);
  EXPECT_FALSE(screen().btnExit().interactable()) << "the exit waits for the score";
  EXPECT_FALSE(TapExit());
  world.RunUntil(8.4);
  EXPECT_TRUE(screen().btnExit().interactable());
  ASSERT_TRUE(TapExit());
  EXPECT_FALSE(screen().btnExit().interactable()) << "off from the first tap";
  EXPECT_FALSE(TapExit());
  // The white takes about a second, so 1.5 s completes the scene change and leaves room for a
  // wrongly repeated return to be counted.
  world.Run(1.5);
  EventManager::Instance().SetObserver(nullptr);
  EXPECT_EQ(returns, 1);
  EXPECT_EQ(world.engine.activeSceneName(), "StartScreen");
}

TEST_F(EndGameScreenTest, TheKeyboardReachesExit) {
  world.RunUntil(8.4);
  const auto key = [this](engine::Key k) {
    world.Press(k);
    world.Frame();
  };
  key(engine::Key::Tab);
  EXPECT_EQ(world.engine.system<engine::ui::UiSystem>()->focused(), &screen().btnExit().button());
  key(engine::Key::Enter);
  EXPECT_FALSE(screen().btnExit().interactable()) << "pressed";
  world.Run(1.5);
  EXPECT_EQ(world.engine.activeSceneName(), "StartScreen");
}

}  // namespace
