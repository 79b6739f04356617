// Checkpointing processes killed at random moments: the stored settings always hold a checkpoint that
// was written, whole, and the next start removes what the cut-short writes left behind.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "engine/storage/Settings.h"
#include "game/core/GameData.h"
#include "tests/engine/storage/TempDir.h"

using game::GameData;

namespace {

// Checkpoint n holds lives n, score 10 n and level n modulo the table: any other triple never existed.
struct Triple {
  int lives, score, level;
};

Triple CheckpointNumber(int n) { return {n, 10 * n, n % static_cast<int>(GameData::levelVOs().size())}; }

// The child process: opens the store (a start of the game), says so on `ready`, then checkpoints the
// next numbers through the game's own code until it is killed. It never returns to the test.
[[noreturn]] void CheckpointUntilKilled(engine::Engine& engine, const std::filesystem::path& dataDir, int ready) {
  engine::Settings settings(dataDir);
  engine.Provide<engine::Settings>(&settings);
  const char byte = 1;
  if (::write(ready, &byte, 1) != 1) ::_exit(2);
  ::close(ready);
  // Bounded, so a child whose parent is gone does not run on.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (int n = settings.Get(GameData::PREFS_LIVES_ID) + 1; std::chrono::steady_clock::now() < until; ++n) {
    const Triple t = CheckpointNumber(n);
    GameData::lives = t.lives;
    GameData::score = t.score;
    GameData::lastLevelInd = t.level;
    GameData::Checkpoint();
  }
  ::_exit(0);
}

TEST(CheckpointKill, AKilledRunAlwaysLeavesAWholeCheckpointAndTheNextStartClearsItsTemporaryFiles) {
  constexpr unsigned kSeed = 20261224;
  constexpr int kKills = 300;
  GameData::ResetAllForTests();
  engine::SetVerboseLog(false);
  engine::ClearLoggedErrors();
  engine::Engine engine;
  engine::testing::TempDir dir;
  std::mt19937 random(kSeed);
  std::uniform_int_distribution<int> delayMicroseconds(0, 8000);

  int lastLives = 0, torn = 0, interrupted = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeEnds[0]);
      CheckpointUntilKilled(engine, dir.Path(), pipeEnds[1]);
    }
    ::close(pipeEnds[1]);
    char byte = 0;
    const bool started = ::read(pipeEnds[0], &byte, 1) == 1;
    ::close(pipeEnds[0]);
    ::usleep(static_cast<useconds_t>(delayMicroseconds(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(started) << "the checkpointing run did not start";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

    auto othersThanTheSettings = [&dir] {
      std::set<std::string> names = dir.Names();
      names.erase(engine::Settings::FILE_NAME);
      return names;
    };
    if (!othersThanTheSettings().empty()) ++interrupted;
    // The next start: the store opens without a complaint, and only the settings file is left (none when
    // the kill came before the first write ended).
    engine::Settings next(dir.Path());
    EXPECT_TRUE(othersThanTheSettings().empty()) << "after kill " << kill;
    const Triple stored{next.Get(GameData::PREFS_LIVES_ID), next.Get(GameData::PREFS_SCORE_ID),
                        next.Get(GameData::PREFS_LAST_LEVEL_IND_ID)};
    const Triple written = CheckpointNumber(stored.lives);
    if (stored.score != written.score || stored.level != written.level) ++torn;
    EXPECT_GE(stored.lives, lastLives) << "a kill took back a finished checkpoint";
    lastLives = stored.lives;
  }
  EXPECT_EQ(torn, 0) << torn << " of " << kKills << " kills (seed " << kSeed
                     << ") left a checkpoint that was never written";
  EXPECT_GT(lastLives, 0) << "no checkpoint was ever written";
  EXPECT_GT(interrupted, 0) << "no kill cut a write short, so the clean-up was not tried";
  EXPECT_TRUE(engine::LoggedErrors().empty());
}

}  // namespace
