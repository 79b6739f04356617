/*
 * Runs the audio manager on generated tones, mostly with silent audio, and reads back the state of
 * its voices: clip, play time, volume and pitch. The fixture writes the clips once for the suite,
 * while every test has its own engine and advances it in fixed frames through Run, so fades and
 * waits come out the same each time. The last test instead plays real sound in a child process
 * whose OpenAL device writes a wave file, and the parent measures the tones in that file. Game
 * data, player settings and logged errors are shared by the process and are reset around the
 * fixture's tests.
 */
#include "game/audio/AudioManager.h"

#include "engine/assets/Assets.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "game/core/EventManager.h"
#include "game/core/GameData.h"
#include "game/core/PlayerSettings.h"
#include "tests/engine/audio/AudioTestFiles.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <set>

namespace game {
namespace {

using engine::AudioPlayer;

constexpr float kFrame = 1.0f / 60;
// The waits below are built from these lengths. kSongSeconds + 0.55, for instance, is a whole
// song, up to half a second until the manager's poll notices the end, and 0.05 s (three frames) to
// spare.
constexpr double kSongSeconds = 2.0;
constexpr double kSfxSeconds = 0.5;

// Every clip the manager loads, short and at a low rate, written once for the suite.
class AudioManagerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_dir = new engine::test::ScratchDir();
    for (const std::string& name : GameData::SFX_CLIP_NAMES)
      engine::test::WriteTone(s_dir->Path() / ("Audio/Sfx/" + name + ".wav"), {.seconds = kSfxSeconds});
    // A copy, because the two themes are not in the list of songs but need files as well.
    std::vector<std::string> music = GameData::MUSIC_CLIP_NAMES;
    music.push_back(GameData::STARTSCREEN_CLIP_NAME);
    music.push_back(GameData::ENDGAME_CLIP_NAME);
    for (const std::string& name : music)
      engine::test::WriteTone(s_dir->Path() / ("Audio/Music/" + name + ".wav"), {.seconds = kSongSeconds});
  }
  static void TearDownTestSuite() {
    delete s_dir;
    s_dir = nullptr;
  }

  // The manager is deliberately not made here. A test makes it with its first Instance() call, so
  // it can set NO_AUDIO or the player's volumes beforehand and see them picked up at creation.
  void SetUp() override {
    engine::SetVerboseLog(false);
    engine::ClearLoggedErrors();
    GameData::ResetAllForTests();
    _engine.SetAssets(std::make_unique<engine::Assets>(_engine, std::vector<std::filesystem::path>{s_dir->Path()}));
    engine::AudioSubsystem::Install(_engine, {true, {s_dir->Path()}});
    _engine.StartEmptyScene("Test");
  }
  // These are reached through statics and not through _engine, so a flag or volume set by one test
  // would otherwise carry over into the next. It runs while _engine, a member of the fixture, is
  // still alive.
  void TearDown() override {
    GameData::ResetAllForTests();
    PlayerSettings::Instance().Load(nullptr);
    engine::ClearLoggedErrors();
  }

  void Run(double seconds) {
    // Adding 0.5 rounds to the nearest frame: 0.55 s gives 33 frames even when the product comes
    // out a hair under 33, where plain truncation would lose one.
    const int frames = static_cast<int>(seconds * 60.0 + 0.5);
    for (int i = 0; i < frames; ++i) _engine.RunFrame(kFrame);
  }
  // The path has no extension ("Audio/Music/" and the name); a player without a clip gives an
  // empty string.
  static std::string SongOf(const AudioPlayer& music) {
    return music.clip() ? music.clip()->ResourcePath() : std::string();
  }
  static const AudioPlayer& Sfx(const AudioManager& manager, const std::string& name) {
    const AudioPlayer* voice = manager.sfx(name);
    EXPECT_NE(voice, nullptr) << name;
    return *voice;
  }

  static inline engine::test::ScratchDir* s_dir = nullptr;
  engine::Engine _engine;
};

TEST_F(AudioManagerTest, IsOnePersistentObjectWithAVoicePerSoundMadeOnFirstUse) {
  // Has to come before the first Instance(), which makes the manager; Existing() only looks.
  EXPECT_EQ(AudioManager::Existing(), nullptr);
  AudioManager& manager = AudioManager::Instance();
  EXPECT_EQ(&AudioManager::Instance(), &manager);
  EXPECT_EQ(AudioManager::Existing(), &manager);
  EXPECT_EQ(manager.object().name(), AudioManager::NAME);
  EXPECT_TRUE(manager.object().persistent());
  for (const std::string& name : GameData::SFX_CLIP_NAMES) {
    ASSERT_NE(manager.sfx(name), nullptr) << name;
    EXPECT_NE(manager.sfx(name)->clip(), nullptr) << name;
    EXPECT_NE(manager.sfx(name), &manager.music());
  }
  const size_t components = manager.object().components().size();
  // One for the manager, one for the music voice and one for each effect. The count is compared
  // again after playing, to catch voices added on the fly.
  EXPECT_EQ(components, 1 + 1 + GameData::SFX_CLIP_NAMES.size());
  EXPECT_FALSE(manager.music().isPlaying());
  EXPECT_FLOAT_EQ(manager.pitchLevel(), 1.0f);
  EXPECT_EQ(manager.songInd(), -1);

  manager.NextSong();
  manager.PlaySound("exit0");
  manager.StartLoop("calculator-loopable");
  _engine.StartEmptyScene("Next");
  Run(0.1);
  EXPECT_EQ(&AudioManager::Instance(), &manager) << "survives scene loads";
  EXPECT_TRUE(manager.music().isPlaying());
  EXPECT_EQ(manager.object().components().size(), components) << "playing creates no voices";
  EXPECT_TRUE(engine::LoggedErrors().empty());
}

TEST_F(AudioManagerTest, VariantsAreTheTwoNumberedSoundsOfABase) {
  AudioManager& manager = AudioManager::Instance();
  for (const std::string base : {"exit", "fireworks", "life-lost", "score-collect", "tap-feedback"}) {
    SCOPED_TRACE(base);
    std::map<std::string, int> drawn;
    for (int i = 0; i < 200; ++i) ++drawn[AudioManager::GetVariant(base)];
    // Checked before the lookups below, because operator[] would itself insert an absent name.
    // With 200 draws each variant is expected about 100 times with a spread of about 7, so the
    // bound of 60 leaves room for chance but not for a lopsided choice.
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_GT(drawn[base + "0"], 60);
    EXPECT_GT(drawn[base + "1"], 60);
    EXPECT_NE(manager.sfx(base + "0"), nullptr);
    EXPECT_NE(manager.sfx(base + "1"), nullptr);
  }
}

TEST_F(AudioManagerTest, ASoundRestartsItsOwnVoiceAndOverlapsOthers) {
  AudioManager& manager = AudioManager::Instance();
  const AudioPlayer& tap0 = Sfx(manager, "tap-feedback0");
  const AudioPlayer& tap1 = Sfx(manager, "tap-feedback1");
  manager.PlaySound("tap-feedback0", 0.5f);
  Run(0.2);
  EXPECT_NEAR(tap0.time(), 0.2f, 1e-3);
  manager.PlaySound("tap-feedback1");
  Run(0.1);
  // This voice is 0.3 s into its 0.5 s clip, so a time of 0 can only come from a restart. The full
  // volume checked below also shows that the 0.5 of the first play is not kept.
  manager.PlaySound("tap-feedback0");
  EXPECT_TRUE(tap0.isPlaying());
  EXPECT_EQ(tap0.time(), 0.0f) << "restarted, not a second copy";
  EXPECT_FLOAT_EQ(tap0.volume(), 1.0f);
  EXPECT_TRUE(tap1.isPlaying());
  EXPECT_NEAR(tap1.time(), 0.1f, 1e-3);
  // Long enough for both: the restarted sound needs its whole 0.5 s, the other only the 0.4 s it
  // has left.
  Run(kSfxSeconds + 0.05);
  EXPECT_FALSE(tap0.isPlaying());
  EXPECT_FALSE(tap1.isPlaying());

  // A loop goes on past the clip's end until stopped; a later plain play of it loops no more.
  manager.StartLoop("calculator-loopable");
  Run(3 * kSfxSeconds);
  const AudioPlayer& calculator = Sfx(manager, "calculator-loopable");
  EXPECT_TRUE(calculator.isPlaying());
  manager.StopLoop("calculator-loopable");
  EXPECT_FALSE(calculator.isPlaying());
  EXPECT_FALSE(calculator.loop());

  // An unknown name is reported in the log and otherwise ignored. SetUp emptied the log, so the
  // single entry is this one.
  manager.PlaySound("no-such-sound");
  ASSERT_EQ(engine::LoggedErrors().size(), 1u);
  EXPECT_NE(engine::LoggedErrors()[0].find("no-such-sound"), std::string::npos);
}

TEST_F(AudioManagerTest, SongsPlayInAShuffledOrderReshuffledAfterTheLast) {
  AudioManager& manager = AudioManager::Instance();
  const size_t n = GameData::MUSIC_CLIP_NAMES.size();
  const std::set<std::string> all = [&] {
    std::set<std::string> paths;
    for (const auto& name : GameData::MUSIC_CLIP_NAMES) paths.insert("Audio/Music/" + name);
    return paths;
  }();
  std::map<std::string, int> firstCounts;
  int firstAgain = 0, lastThenFirst = 0;
  std::vector<std::string> previous;
  constexpr int kRounds = 300;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<std::string> played;
    for (size_t i = 0; i < n; ++i) {
      // No frame runs between these calls, so the manager's own poll cannot advance the song and
      // each step of the index comes from the call.
      manager.NextSong();
      EXPECT_EQ(manager.songInd(), static_cast<int>(i));
      played.push_back(SongOf(manager.music()));
    }
    // Compared after the round's last song: the order may be reshuffled only by the call that
    // opens the next round, or the songs played would no longer match it.
    ASSERT_EQ(played, manager.musicOrder()) << "the songs play in the current order";
    ASSERT_EQ(std::set<std::string>(played.begin(), played.end()), all) << "each song once per round";
    ++firstCounts[played[0]];
    if (!previous.empty()) {
      // The comparison counts as 0 or 1. Of the 299 rounds that have a predecessor, about 60
      // should match in each counter if the five songs are equally likely to open a round, well
      // above the 20 asked for below.
      firstAgain += played[0] == previous[0];
      lastThenFirst += played[0] == previous.back();
    }
    previous = played;
  }
  EXPECT_TRUE(manager.music().isPlaying());
  EXPECT_FALSE(manager.music().loop());
  EXPECT_FLOAT_EQ(manager.music().volume(), AudioManager::BASE_MUSIC_VOLUME);
  // Uniform over the songs (60 expected each), and with no rule against any song coming first again.
  for (const std::string& song : all) {
    // Chance spreads the count by about 7 around 60, so limits 30 away are more than four spreads
    // off and still catch a biased shuffle.
    EXPECT_GT(firstCounts[song], 30) << song;
    EXPECT_LT(firstCounts[song], 90) << song;
  }
  EXPECT_GT(firstAgain, 20);
  EXPECT_GT(lastThenFirst, 20) << "the song just played may open the new order";
}

TEST_F(AudioManagerTest, TheOrderComesFromTheSeededRandomSource) {
  auto orderWithSeed = [](uint64_t seed) {
    engine::Engine engine;
    // Seeded before the manager exists, because the first order is drawn when it is made:
    // musicOrder() is read below without any NextSong().
    engine.random().Seed(seed);
    engine::AudioSubsystem::Install(engine, {true, {s_dir->Path()}});
    engine.StartEmptyScene("Test");
    return AudioManager::Instance().musicOrder();
  };
  std::set<std::vector<std::string>> orders;
  for (uint64_t seed = 1; seed <= 8; ++seed) {
    const std::vector<std::string> order = orderWithSeed(seed);
    EXPECT_EQ(orderWithSeed(seed), order) << "seed " << seed;
    orders.insert(order);
  }
  // Five songs have 120 orders, so two seeds may happen to agree. An order that ignored the seed
  // would leave a single entry in the set.
  EXPECT_GT(orders.size(), 4u);
}

TEST_F(AudioManagerTest, TheNextSongFollowsWhenOneEndsButNotWhilePaused) {
  AudioManager& manager = AudioManager::Instance();
  const AudioPlayer& music = manager.music();
  manager.NextSong();
  const std::vector<std::string> order = manager.musicOrder();
  // 1.9 s of a 2 s song: not over yet, so nothing may have advanced.
  Run(kSongSeconds - 0.1);
  EXPECT_EQ(manager.songInd(), 0);
  Run(0.6);  // the end, and the poll within half a second
  EXPECT_EQ(manager.songInd(), 1);
  EXPECT_EQ(SongOf(music), order[1]);
  EXPECT_TRUE(music.isPlaying());

  manager.ChangeMusicVolume(0.0f, 1.0f, true);
  // The second song began at most half a second ago, so the one-second fade pauses it by about 1.5
  // s, before its own end. A later pause could fall after the song and prove nothing.
  Run(1.1);
  EXPECT_TRUE(manager.musicPaused());
  EXPECT_TRUE(music.isPaused());
  const float held = music.time();
  Run(3 * kSongSeconds);
  EXPECT_EQ(manager.songInd(), 1) << "a paused song does not advance";
  EXPECT_EQ(music.time(), held);

  manager.ChangeMusicVolume(1.0f);
  EXPECT_FALSE(manager.musicPaused());
  EXPECT_TRUE(music.isPlaying()) << "resumed at once, where it stopped";
  EXPECT_EQ(music.time(), held);
  // The rest of the song from where it was held, then the wait for the poll. Had the song started
  // over on resuming, this would be too short.
  Run(kSongSeconds - held + 0.55);
  EXPECT_EQ(manager.songInd(), 2);
  EXPECT_EQ(SongOf(music), order[2]);
}

TEST(AudioManagerMissingClips, AMissingSongIsSkippedAtTheNextCheck) {
  engine::SetVerboseLog(false);
  engine::ClearLoggedErrors();
  engine::test::ScratchDir dir;
  const std::string present = GameData::MUSIC_CLIP_NAMES[0];
  engine::test::WriteTone(dir.Path() / ("Audio/Music/" + present + ".wav"), {.seconds = kSongSeconds});
  engine::Engine engine;
  engine::AudioSubsystem::Install(engine, {true, {dir.Path()}});
  engine.StartEmptyScene("Test");
  AudioManager& manager = AudioManager::Instance();
  // With one song present, the absent clips are every effect, all songs but one, and the two
  // themes: the number of songs, minus 1, plus 2.
  EXPECT_EQ(engine::LoggedErrors().size(), GameData::SFX_CLIP_NAMES.size() + GameData::MUSIC_CLIP_NAMES.size() + 1)
      << "each missing clip is reported";
  manager.PlaySound("exit0");  // a voice without a clip: silent, no harm
  manager.NextSong();
  // Four silent songs take half a second each; the one that exists plays its length.
  double seconds = 0.0;
  // The 10 s limits here and in the inner loop count engine time, so a sequence that stops
  // advancing ends in a failed check and not in an endless loop.
  while (manager.songInd() < static_cast<int>(GameData::MUSIC_CLIP_NAMES.size()) - 1 && seconds < 10.0) {
    // Read before the inner loop, which ends only once the player has moved on to another song.
    const bool missing = manager.music().clip() == nullptr;
    const int songInd = manager.songInd();
    double played = 0.0;
    while (manager.songInd() == songInd && played < 10.0) {
      engine.RunFrame(kFrame);
      played += kFrame;
    }
    if (missing) {
      // A song without a clip is never playing, so the first poll, half a second on, already moves
      // past it.
      EXPECT_NEAR(played, 0.5, 2 * kFrame) << "song " << songInd;
    } else {
      EXPECT_GT(played, kSongSeconds - 2 * kFrame) << "song " << songInd;
      EXPECT_LT(played, kSongSeconds + 0.5 + 2 * kFrame) << "song " << songInd;
    }
    seconds += played;
  }
  // The loop stops as the fifth song begins, so only four are timed. The longest case is three
  // silent songs and the real one, 3 * 0.5 + 2.5 = 4 s, which is within the 4.7 s allowed.
  EXPECT_LT(seconds, 4 * 0.5 + kSongSeconds + 0.5 + 0.2);
  engine::ClearLoggedErrors();
}

TEST_F(AudioManagerTest, FadesReachTheRequestedVolumeTimesTheBase) {
  AudioManager& manager = AudioManager::Instance();
  const AudioPlayer& music = manager.music();
  manager.NextSong();
  struct Case {
    float volume;
    float expected;
  };
  // The expected values are the requested volume times the base of 0.5, as in 0.25 * 0.5 = 0.125.
  // Each case fades from where the one before ended, so the list covers a partial fall, a fall to
  // silence and a rise.
  for (Case c : {Case{0.25f, 0.125f}, Case{0.0f, 0.0f}, Case{1.0f, 0.5f}}) {
    SCOPED_TRACE(c.volume);
    const float from = music.volume();
    manager.ChangeMusicVolume(c.volume);
    Run(0.5);
    // Half way in time is half way in volume: the first case goes from 0.5 to 0.125 and should
    // stand near 0.3125 here.
    EXPECT_NEAR(music.volume(), (from + c.expected) / 2, 0.02f) << "linear over the second";
    Run(0.55);
    // Compared exactly, since a fade has to land on its target and not on the last step before it.
    EXPECT_EQ(music.volume(), c.expected);
    EXPECT_TRUE(music.isPlaying()) << "no pause asked for";
    EXPECT_FALSE(manager.musicPaused());
  }
}

TEST_F(AudioManagerTest, AResumeWithinTheSecondCancelsAPauseFade) {
  AudioManager& manager = AudioManager::Instance();
  const AudioPlayer& music = manager.music();
  manager.NextSong();
  manager.ChangeMusicVolume(0.0f, 1.0f, true);
  Run(0.5);
  const float reached = music.volume();
  // Half of the fade from 0.5 to 0. The resume has to start from this level, without a jump.
  EXPECT_NEAR(reached, 0.25f, 0.02f);
  manager.ChangeMusicVolume(1.0f, 1.0f, false);
  float previous = reached;
  // 70 frames last about 1.17 s. The cancelled fade would have paused the music about 30 frames
  // in, and the new one needs 60, so both moments are covered.
  for (int frame = 0; frame < 70; ++frame) {
    _engine.RunFrame(kFrame);
    ASSERT_GE(music.volume(), previous) << "rises from where the fade was, frame " << frame;
    ASSERT_FALSE(music.isPaused()) << "frame " << frame;
    previous = music.volume();
  }
  EXPECT_EQ(music.volume(), 0.5f);
  EXPECT_FALSE(manager.musicPaused());
  EXPECT_TRUE(music.isPlaying());
}

TEST_F(AudioManagerTest, GameOverGlidesEveryVoiceDownAndNewSoundsTakeThePitchOfTheMoment) {
  AudioManager& manager = AudioManager::Instance();
  manager.NextSong();
  manager.StartLoop("calculator-loopable");
  _engine.RunFrame(kFrame);
  EventManager::Instance().Dispatch(EventManager::Instance().OnGameOver, GameData::GAME_OVER_REASON::TIME_UP);
  Run(0.5);
  // Out-expo from 1 towards 0: 2^(-10 t), about 2^-5 half way.
  EXPECT_NEAR(manager.pitchLevel(), 0.03125f, 0.002f);
  manager.PlaySound("life-lost1");
  const float moment = manager.pitchLevel();
  // A voice started during the glide takes its current pitch and not 1, or it would stand out
  // against the slowed music.
  EXPECT_EQ(Sfx(manager, "life-lost1").pitch(), moment);
  EXPECT_TRUE(Sfx(manager, "life-lost1").isPlaying());

  Run(0.6);
  const float end = manager.pitchLevel();
  // 1.1 s have passed, so the one-second glide is finished. Its end, 2^-10, is about 0.00098, and
  // a last step one frame earlier gives about 0.0011; both lie between these limits.
  EXPECT_GT(end, 0.0009f);
  EXPECT_LT(end, 0.0012f) << "the last eased value, not 0";
  Run(1.0);
  EXPECT_EQ(manager.pitchLevel(), end) << "the glide is over";
  EXPECT_EQ(manager.music().pitch(), end);
  for (const std::string& name : GameData::SFX_CLIP_NAMES) EXPECT_EQ(Sfx(manager, name).pitch(), end) << name;
  EXPECT_TRUE(manager.music().isPlaying()) << "creeping on, not stopped";

  manager.ResetPitchLevel(true);
  EXPECT_EQ(manager.pitchLevel(), 1.0f);
  EXPECT_EQ(manager.music().pitch(), 1.0f);
  // This effect was not played in the test: the reset reaches idle voices too, so the next play
  // does not start slowed.
  EXPECT_EQ(Sfx(manager, "exit1").pitch(), 1.0f);
  manager.NextSong();
  EXPECT_EQ(manager.music().pitch(), 1.0f);
}

TEST_F(AudioManagerTest, AGradualResetGlidesBackUp) {
  AudioManager& manager = AudioManager::Instance();
  EventManager::Instance().Dispatch(EventManager::Instance().OnGameOver, GameData::GAME_OVER_REASON::NO_MORE_LIVES);
  Run(0.3);
  manager.ResetPitchLevel();  // replaces the running glide
  Run(1.1);
  // After 0.3 s the pitch was down to about 2^-3 = 0.125. The way back also stops on an eased
  // value just short of its target, which is why exactly 1 is expected only of
  // ResetPitchLevel(true).
  EXPECT_GT(manager.pitchLevel(), 0.99f);
  EXPECT_LT(manager.pitchLevel(), 1.0f);
}

TEST_F(AudioManagerTest, ThemesLoopAndEndTheSongSequence) {
  AudioManager& manager = AudioManager::Instance();
  const AudioPlayer& music = manager.music();
  struct Case {
    // A pointer to member lets one loop body test both themes; the names are held by reference to
    // GameData's own strings, which outlive the loop.
    void (AudioManager::*play)(float);
    const std::string& song;
  };
  for (Case c : {Case{&AudioManager::PlayStartScreenMusic, GameData::STARTSCREEN_CLIP_NAME},
                 Case{&AudioManager::PlayEndGameMusic, GameData::ENDGAME_CLIP_NAME}}) {
    SCOPED_TRACE(c.song);
    manager.NextSong();
    const int songInd = manager.songInd();
    (manager.*c.play)(0.5f);
    EXPECT_EQ(SongOf(music), "Audio/Music/" + c.song);
    EXPECT_TRUE(music.loop());
    EXPECT_FLOAT_EQ(music.volume(), 0.25f);
    // Three lengths of the theme: it has to pass its own end and go on, and the poll that follows
    // songs must leave both clip and index alone.
    Run(3 * kSongSeconds);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(SongOf(music), "Audio/Music/" + c.song);
    EXPECT_EQ(manager.songInd(), songInd);
  }
  manager.NextSong();
  EXPECT_FALSE(music.loop()) << "songs do not loop";
}

TEST_F(AudioManagerTest, LeavingALevelPausedDoesNotSilenceTheSongsAfterTheTheme) {
  AudioManager& manager = AudioManager::Instance();
  const AudioPlayer& music = manager.music();
  manager.NextSong();
  manager.ChangeMusicVolume(0.0f, 1.0f, true);  // pause menu
  Run(0.4);
  manager.PlayStartScreenMusic(1.0f);  // back to the title within the fade's second
  // The pause fade had 0.6 s left when the theme began. Waiting past that moment shows that it
  // neither pauses the theme nor pulls its volume below 1.0 * 0.5.
  Run(1.0);
  EXPECT_FALSE(manager.musicPaused());
  EXPECT_TRUE(music.isPlaying()) << "the fade stopped with the theme";
  EXPECT_FLOAT_EQ(music.volume(), 0.5f);
  manager.NextSong();
  const int first = manager.songInd();
  Run(kSongSeconds + 0.55);
  EXPECT_EQ(manager.songInd(), first + 1) << "the next song follows";
}

TEST_F(AudioManagerTest, ASongFollowingOnKeepsTheLoweredVolume) {
  AudioManager& manager = AudioManager::Instance();
  manager.NextSong();
  manager.ChangeMusicVolume(0.25f);  // a screen over the level
  Run(kSongSeconds + 0.55);
  EXPECT_EQ(manager.songInd(), 1);
  // 0.25 * 0.5, set by a fade that ended during the first song. Starting the second must not bring
  // back the full 0.5.
  EXPECT_FLOAT_EQ(manager.music().volume(), 0.125f);
}

TEST_F(AudioManagerTest, NoAudioPlaysEverythingAtVolumeZero) {
  // Set before the manager is made. Muting works through the volume and leaves the voices running,
  // because the song sequence depends on songs reaching their end.
  GameData::NO_AUDIO = true;
  AudioManager& manager = AudioManager::Instance();
  const AudioPlayer& music = manager.music();
  manager.PlayStartScreenMusic(1.0f);
  EXPECT_TRUE(music.isPlaying());
  EXPECT_EQ(music.volume(), 0.0f);

  manager.NextSong();
  EXPECT_TRUE(music.isPlaying());
  EXPECT_EQ(music.volume(), 0.0f);
  manager.PlaySound("exit1", 1.0f);
  manager.StartLoop("calculator-loopable");
  EXPECT_TRUE(Sfx(manager, "exit1").isPlaying());
  EXPECT_EQ(Sfx(manager, "exit1").volume(), 0.0f);
  EXPECT_EQ(Sfx(manager, "calculator-loopable").volume(), 0.0f);
  Run(kSongSeconds + 0.55);
  EXPECT_EQ(manager.songInd(), 1) << "songs still advance";
  EXPECT_TRUE(Sfx(manager, "calculator-loopable").isPlaying());
  manager.StopLoop("calculator-loopable");
  EXPECT_FALSE(Sfx(manager, "calculator-loopable").isPlaying());

  // A pause and its resume: the songs go on afterwards, still muted.
  manager.ChangeMusicVolume(0.0f, 1.0f, true);
  // The volume is 0 before, during and after this fade, so only the pause itself can show that the
  // fade ran to its end.
  Run(1.1);
  EXPECT_TRUE(manager.musicPaused());
  const int paused = manager.songInd();
  manager.ChangeMusicVolume(1.0f);
  EXPECT_FALSE(manager.musicPaused());
  EXPECT_TRUE(music.isPlaying());
  Run(kSongSeconds + 0.55);
  EXPECT_EQ(manager.songInd(), paused + 1);
  EXPECT_EQ(music.volume(), 0.0f);
}

// The player's volumes scale what the game asks for: from the start, and at once when changed, for the playing
// song, a fade under way, a running loop and the next sounds; 0 % is silent.
TEST_F(AudioManagerTest, ThePlayersVolumesScaleTheMusicAndEveryEffectAtOnce) {
  PlayerSettings& settings = PlayerSettings::Instance();
  // Set before Instance(), so the first checks cover the values read at creation. The heard volume
  // is the requested one times the base (music only) times the percentage: 1 * 0.5 * 0.4 = 0.2 for
  // the song, 0.8 * 0.5 = 0.4 for the loop.
  settings.Set(PlayerSetting::MusicVolume, 40);
  settings.Set(PlayerSetting::EffectsVolume, 50);
  AudioManager& manager = AudioManager::Instance();
  const AudioPlayer& music = manager.music();
  const AudioPlayer& loop = Sfx(manager, "calculator-loopable");
  const AudioPlayer& exit = Sfx(manager, "exit0");
  manager.NextSong();
  manager.StartLoop("calculator-loopable", 0.8f);
  EXPECT_FLOAT_EQ(music.volume(), 0.5f * 0.4f) << "the settings of the moment the manager was made";
  EXPECT_FLOAT_EQ(loop.volume(), 0.8f * 0.5f);

  settings.Set(PlayerSetting::MusicVolume, 100);
  settings.Set(PlayerSetting::EffectsVolume, 25);
  // No frame has run since the settings changed, so the voices must have been updated within Set()
  // and not by a later poll.
  EXPECT_FLOAT_EQ(music.volume(), 0.5f) << "the playing song follows at once";
  EXPECT_FLOAT_EQ(loop.volume(), 0.8f * 0.25f) << "so does the running loop";
  EXPECT_TRUE(loop.isPlaying());
  manager.PlaySound("exit0", 0.6f);
  EXPECT_FLOAT_EQ(exit.volume(), 0.6f * 0.25f);

  manager.ChangeMusicVolume(0.0f);  // a fade from 0.5 to 0 over a second
  Run(0.5);
  // musicLevel() is the fade's own level before the player's percentage. At about 0.25 with 30 %
  // set, the voice plays at about 0.075 while the fade carries on undisturbed.
  const float halfway = manager.musicLevel();
  EXPECT_NEAR(halfway, 0.25f, 0.02f);
  settings.Set(PlayerSetting::MusicVolume, 30);
  EXPECT_FLOAT_EQ(music.volume(), halfway * 0.3f) << "the fade goes on, scaled";
  manager.ChangeMusicVolume(1.0f);
  Run(1.05);
  EXPECT_FLOAT_EQ(manager.musicLevel(), 0.5f);
  EXPECT_FLOAT_EQ(music.volume(), 0.5f * 0.3f);

  settings.Set(PlayerSetting::MusicVolume, 0);
  settings.Set(PlayerSetting::EffectsVolume, 0);
  manager.PlaySound("exit0");
  EXPECT_EQ(music.volume(), 0.0f);
  EXPECT_EQ(loop.volume(), 0.0f);
  EXPECT_EQ(exit.volume(), 0.0f);
  EXPECT_TRUE(music.isPlaying()) << "silent, not stopped: the songs still follow one another";
  settings.Set(PlayerSetting::EffectsVolume, 100);
  // Scaled from the requested 0.8. Rescaling the voice's current volume would fail here, since
  // nothing brings a 0 back.
  EXPECT_FLOAT_EQ(loop.volume(), 0.8f) << "the volume asked for was kept";
}

TEST_F(AudioManagerTest, DestroyingTheManagerUnsubscribes) {
  AudioManager& manager = AudioManager::Instance();
  // Kept only as a key for the lookup: after the manager is destroyed the address is compared but
  // not dereferenced. A subscription left behind would let a later game over call into an object
  // that is gone.
  const void* subscriber = &manager;
  EXPECT_EQ(EventManager::Instance().SubscriptionsOf(subscriber), 1u);
  _engine.Destroy(manager.object());
  _engine.RunFrame(kFrame);
  EXPECT_EQ(AudioManager::Existing(), nullptr);
  EXPECT_EQ(EventManager::Instance().SubscriptionsOf(subscriber), 0u);
}

// --- Heard through a device ----------------------------------------------------------------------------

constexpr int kNoWaveBackend = 77;
// Environment variable that hands the parent's folder to the child process.
constexpr const char* kWaveDirVariable = "TILTSCAPE_AUDIO_MANAGER_WAVE_DIR";
constexpr double kRunSeconds = 2.0;
constexpr double kToneAmplitude = 0.5;
// One pitch for the songs and others for the two effects played, so that a measured frequency
// tells which sound is heard.
constexpr double kSongHz = 300.0, kExitHz = 1000.0, kTapHz = 1500.0, kOtherSfxHz = 700.0;
// A 0.6 s song is over before the poll at 1.0 s, which leaves a silent gap from 0.6 to 1.0 s for
// the first effect.
constexpr double kShortSong = 0.6, kShortSfx = 0.2;

struct Cue {
  double at;  // engine seconds
  std::function<void(AudioManager&)> act;
};

// A level's worth of sound in two seconds: a song, an effect in the gap before the next song follows,
// that song lowered to a quarter (a short fade), the game-over glide, and a tap during the glide. The frames follow the
// wall clock as a desktop driver's do, so the manager's waits match what the device plays. Reports by
// exit status; runs in a fresh process because OpenAL reads its configuration once per process.
[[noreturn]] void PlayALevelThroughWaveDevice(const std::filesystem::path& dir) {
  const std::filesystem::path config = dir / "alsoft.conf";
  // The temporary stream closes at the end of this statement, so the file is complete before
  // OpenAL reads it. ALSOFT_DRIVERS is cleared below because it would take precedence over the
  // driver named here.
  std::ofstream(config) << "[general]\ndrivers = wave\n[wave]\nfile = " << (dir / "out.wav").string() << "\n";
  setenv("ALSOFT_CONF", config.c_str(), 1);
  unsetenv("ALSOFT_DRIVERS");
  {
    // The inner block destroys the engine, and with it the audio, before the _Exit below, which
    // runs no destructors.
    engine::Engine engine;
    engine::AudioSubsystem& audio = engine::AudioSubsystem::Install(engine, {false, {dir}});
    if (audio.audio().IsSilent()) std::_Exit(kNoWaveBackend);
    engine.StartEmptyScene("Level");
    AudioManager& manager = AudioManager::Instance();
    // Must stay sorted by time: the loop looks only at the next cue, so one listed too late would
    // hold up or miss its moment.
    const std::vector<Cue> cues = {
        {0.0, [](AudioManager& m) { m.NextSong(); }},
        {0.7, [](AudioManager& m) { m.PlaySound("exit0"); }},
        {1.1, [](AudioManager& m) { m.ChangeMusicVolume(0.25f, 0.2f); }},
        {1.5,
         [](AudioManager&) {
           EventManager::Instance().Dispatch(EventManager::Instance().OnGameOver,
                                             GameData::GAME_OVER_REASON::TIME_UP);
         }},
        {1.75, [](AudioManager& m) { m.PlaySound("tap-feedback0"); }},
    };
    const auto begin = std::chrono::steady_clock::now();
    size_t next = 0;
    double last = 0.0;
    while (engine.time().time < kRunSeconds) {
      while (next < cues.size() && cues[next].at <= engine.time().time) cues[next++].act(manager);
      usleep(4000);
      const double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
      // The frame takes the wall time really passed, including any oversleep, so engine time keeps
      // step with the device instead of drifting.
      engine.RunFrame(static_cast<float>(now - last));
      last = now;
    }
    std::fprintf(stderr, "ran %.3f s, song index %d, pitch %.4f\n", engine.time().time, manager.songInd(),
                 manager.pitchLevel());
  }
  std::fflush(stderr);
  std::_Exit(0);
}

TEST(AudioManagerOnDevice, MusicAndEffectsReachTheWaveFileAtTheirLevelsTimesAndPitches) {
  engine::SetVerboseLog(false);
  // The child process runs this test again from the top: it must find the same folder.
  std::unique_ptr<engine::test::ScratchDir> scratch;
  std::filesystem::path dir;
  // Set only in the child, which then reuses the clips already written. Its scratch pointer stays
  // empty, so the parent alone owns the folder.
  if (const char* inherited = std::getenv(kWaveDirVariable)) {
    dir = inherited;
  } else {
    scratch = std::make_unique<engine::test::ScratchDir>();
    dir = scratch->Path();
    auto tone = [](double seconds, double hz) {
      return engine::test::Tone{.seconds = seconds, .sampleRate = 44100, .frequency = hz, .amplitude = kToneAmplitude};
    };
    for (const std::string& name : GameData::SFX_CLIP_NAMES) {
      const double hz = name == "exit0" ? kExitHz : name == "tap-feedback0" ? kTapHz : kOtherSfxHz;
      engine::test::WriteTone(dir / ("Audio/Sfx/" + name + ".wav"), tone(kShortSfx, hz));
    }
    std::vector<std::string> music = GameData::MUSIC_CLIP_NAMES;
    music.push_back(GameData::STARTSCREEN_CLIP_NAME);
    music.push_back(GameData::ENDGAME_CLIP_NAME);
    for (const std::string& name : music)
      engine::test::WriteTone(dir / ("Audio/Music/" + name + ".wav"), tone(kShortSong, kSongHz));
    setenv(kWaveDirVariable, dir.c_str(), 1);
  }
  // This style starts the test binary afresh for the child instead of running on in a fork, so
  // OpenAL has not yet read any configuration there.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  int exitCode = -1;
  EXPECT_EXIT(PlayALevelThroughWaveDevice(dir),
              [&](int status) {
                // The predicate runs in the parent and passes the status out. A child killed by a
                // signal gives -1, which is refused; a child without the wave backend is accepted
                // here so that the test can be skipped below.
                exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                return exitCode == 0 || exitCode == kNoWaveBackend;
              },
              "");
  unsetenv(kWaveDirVariable);
  if (exitCode == kNoWaveBackend) GTEST_SKIP() << "OpenAL has no wave-file backend here";
  if (exitCode != 0) return;

  using engine::test::MeasureTone;
  using engine::test::ToneSpan;
  const engine::test::Wave wave = engine::test::ReadWave(dir / "out.wav");
  const std::vector<ToneSpan> spans = engine::test::FindTones(wave);
  std::printf("wave file: %.3f s at %d Hz\n", wave.Seconds(), wave.sampleRate);
  for (const ToneSpan& span : spans)
    std::printf("  sound at %.3f s for %.3f s, peak %.3f, %.1f Hz\n", span.start, span.seconds, span.peak,
                span.frequency);
  EXPECT_NEAR(wave.Seconds(), kRunSeconds, 0.2);
  ASSERT_GE(spans.size(), 3u);
  const ToneSpan& song = spans[0];
  const ToneSpan& exit = spans[1];
  const double next = spans[2].start;  // the second song, lowered, glided and with the tap on top
  EXPECT_NEAR(song.seconds, kShortSong, 0.01);
  EXPECT_NEAR(song.frequency, kSongHz, 2.0);
  EXPECT_NEAR(exit.start - song.start, 0.7, 0.03);
  EXPECT_NEAR(exit.seconds, kShortSfx, 0.01);
  EXPECT_NEAR(exit.frequency, kExitHz, 5.0);
  // All tones are written with the same amplitude, so the ratio of peaks is the ratio of volumes,
  // 1 / 0.5 = 2, whatever the device's overall gain.
  EXPECT_NEAR(exit.peak / song.peak, 2.0, 0.1) << "effects at volume 1, music at BASE_MUSIC_VOLUME";
  EXPECT_NEAR(next - song.start, 1.0, 0.03) << "the poll found the first song over at its second check";

  // The second song starts at about 1.0 s, so the cue times minus 1.0 place the windows: the fade
  // runs from 0.1 to 0.3, the glide starts at 0.5 and the tap at 0.75. Each window keeps clear of
  // the neighbouring changes.
  struct Window {
    const char* what;
    double from, to;  // seconds after the second song started
  };
  // The device mixes in periods of about 23 ms, so every sound may start up to a period off its frame.
  const Window windows[] = {{"second song at full music volume", 0.02, 0.08},
                            {"lowered to a quarter", 0.36, 0.44},
                            {"0.1-0.2 s into the game-over glide", 0.6, 0.7},
                            {"tap during the glide", 0.78, 0.85}};
  ToneSpan measured[4];
  for (int i = 0; i < 4; ++i) {
    measured[i] = MeasureTone(wave, next + windows[i].from, next + windows[i].to);
    std::printf("  %s: peak %.3f (%.2f of the first song), rms %.4f, %.1f Hz\n", windows[i].what,
                measured[i].peak, measured[i].peak / song.peak, measured[i].rms, measured[i].frequency);
  }
  EXPECT_NEAR(measured[0].peak / song.peak, 1.0, 0.05);
  EXPECT_NEAR(measured[1].peak / song.peak, 0.25, 0.03);
  EXPECT_NEAR(measured[1].frequency, kSongHz, 3.0);
  // Pitch 2^(-1) .. 2^(-2) through that window.
  EXPECT_GT(measured[2].frequency, 0.15 * kSongHz);
  // The pitch falls from 0.5 to 0.25 within the window, 150 to 75 Hz for this song. The limits of
  // 45 and 210 Hz are wide because one figure stands for a moving tone.
  EXPECT_LT(measured[2].frequency, 0.7 * kSongHz);
  // The tap starts at the pitch of its moment, about 2^(-2.5), and glides on down with the rest.
  EXPECT_GT(measured[3].frequency, 0.07 * kTapHz);
  // In this window the glide is 0.28 to 0.35 s old, so the 1500 Hz tap sounds at roughly 215 down
  // to 133 Hz, between the limits of 105 and 300 Hz.
  EXPECT_LT(measured[3].frequency, 0.2 * kTapHz);
  // The tap alone gives 2.0; the lowered song beneath it can add up to 0.25 where peaks meet,
  // hence the wider tolerance.
  EXPECT_NEAR(measured[3].peak / song.peak, 2.0, 0.3);
}

}  // namespace
}  // namespace game
