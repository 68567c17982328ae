// Autosave: the game written at the start of each human turn, unless switched off.
#include "shell/autosave.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <vector>

#include "ai/headless_game.h"
#include "shell/settings.h"
#include "shell/turn_start.h"
#include "state/round_history.h"
#include "state/saved_game.h"
#include "support/game_fixture.h"
#include "support/kill_trials.h"
#include "support/sample_game.h"
#include "support/scripted_host.h"
#include "support/temp_dir.h"

namespace {

class AutosaveTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    resetSettings();
    releaseAutosaveFile();
    forgetLastHuman();
  }
  void TearDown() override {
    releaseAutosaveFile();
    resetSettings();
    GameTest::TearDown();
  }
  std::string autosaveText() {
    ::testing::internal::CaptureStderr();
    autosaveGame();
    return ::testing::internal::GetCapturedStderr();
  }
  TempWorkingDir dir;
};

TEST_F(AutosaveTest, WritesTheRunningGameThatLoadsBackAsItWas) {
  fillSampleGame(7);
  Session.gameRunning = 1;
  // The bytes are taken before the save, so the final comparison covers both the writing and the
  // loading.
  const Bytes saved = serialized();
  EXPECT_EQ(autosaveText(), "");
  ASSERT_TRUE(std::filesystem::exists(kAutosaveFile));
  EXPECT_TRUE(std::filesystem::exists(std::string(kAutosaveFile) + ".history"));
  // The same format as a saved game: it loads, and gives the game back.
  resetGameState();
  EXPECT_EQ(loadSavedGame(kAutosaveFile).outcome, LoadOutcome::kLoaded);
  EXPECT_TRUE(serialized() == saved);
}

TEST_F(AutosaveTest, NothingIsWrittenWhenSwitchedOffOrWithoutAGame) {
  fillSampleGame(7);
  Session.gameRunning = 1;
  setAutosaveEnabled(false);
  autosaveGame();
  EXPECT_FALSE(std::filesystem::exists(kAutosaveFile));
  // With the switch on again, only the missing game can hold the file back.
  setAutosaveEnabled(true);
  Session.gameRunning = 0;
  autosaveGame();
  EXPECT_FALSE(std::filesystem::exists(kAutosaveFile));
}

TEST_F(AutosaveTest, AFailureIsSaidOnStderrAndTheGameGoesOn) {
  fillSampleGame(7);
  Session.gameRunning = 1;
  // A folder where the file should be: it cannot be replaced.
  std::filesystem::create_directory(kAutosaveFile);
  const uLong before = gameChecksum();
  const std::string err = autosaveText();
  EXPECT_NE(err.find("could not be autosaved to autosave.gam"), std::string::npos) << err;
  EXPECT_TRUE(std::filesystem::is_directory(kAutosaveFile));
  EXPECT_EQ(gameChecksum(), before);
  // A missing parent folder gives false as well; it is not created on the way.
  EXPECT_FALSE(autosaveGameTo(dir.path().string() + "/no_such_folder/a.gam"));
}

TEST_F(AutosaveTest, NeitherDrawsNorChangesTheGame) {
  fillSampleGame(9);
  Session.gameRunning = 1;
  const uint64_t hash = hashGameState();
  const uLong checksum = gameChecksum();
  // Draws are counted from here, so a single one during the save would show.
  scriptGameRand({});
  autosaveGame();
  EXPECT_EQ(gameRandDrawCount(), 0);
  EXPECT_EQ(hashGameState(), hash);
  EXPECT_EQ(gameChecksum(), checksum);
}

// The autosave fails when its history could not be written, though the game was, and leaves
// no history of an older autosave that could pass for this game's.
TEST_F(AutosaveTest, AFailedHistoryMakesAFailedAutosave) {
  fillSampleGame(7);
  Session.gameRunning = 1;
  ASSERT_TRUE(autosaveGameTo(kAutosaveFile));
  const std::string history = std::string(kAutosaveFile) + ".history";
  std::filesystem::create_directory(history + ".new");  // the new history cannot be written
  ++roundNumber;
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(autosaveGameTo(kAutosaveFile));
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("autosave.gam.history could not be written beside the game"),
            std::string::npos)
      << err;
  EXPECT_FALSE(std::filesystem::exists(history));
  EXPECT_TRUE(std::filesystem::exists(history + ".bad"));
  EXPECT_EQ(loadSavedGame(kAutosaveFile).outcome, LoadOutcome::kLoaded);
}

// Autosaves of a game one round after the other, killed at random moments: the autosave on
// disk is always one of the two rounds, and the history a load finds is that round's.
TEST_F(AutosaveTest, AutosavesKilledAtRandomMomentsKeepEachGameWithItsHistory) {
  const int kills = killTrialCount(4);
  fillSampleGame(8);
  Session.gameRunning = 1;
  const int32_t firstRound = roundNumber;
  // Round r and round r + 1, each with a history sample of its own round.
  auto setRound = [&](int ahead) {
    roundNumber = firstRound + ahead;
    clearRoundHistory();
    HistorySample sample;
    sample.round = roundNumber;
    recordHistorySample(sample);
  };
  std::vector<PairVersion> versions;
  long saveMicroseconds = 0;
  for (int ahead = 0; ahead < 2; ++ahead) {
    setRound(ahead);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(autosaveGameTo("scratch.gam"));
    saveMicroseconds = std::max<long>(
        saveMicroseconds, static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(
                                                std::chrono::steady_clock::now() - start)
                                                .count()));
    versions.push_back({tieOfFile("scratch.gam"), formatRoundHistory(GameHistory)});
  }
  std::mt19937 rng(2028);
  KillTally tally;
  const std::string history = std::string(kAutosaveFile) + ".history";
  for (int trial = 0; trial < kills; ++trial) {
    const long delay = std::uniform_int_distribution<long>(0, saveMicroseconds * 5 / 2)(rng);
    runAndKill(
        [&] {
          for (int ahead = 0;; ahead = 1 - ahead) {
            setRound(ahead);
            autosaveGameTo(kAutosaveFile);
          }
        },
        delay);
    ASSERT_EQ(checkPairAfterKill(kAutosaveFile, history, versions, 1, tally), "")
        << "trial " << trial;
  }
  std::printf(
      "autosaves: %d kills, %d before the first autosave, %d left round r, %d round r+1, "
      "%d of them with the history still staged\n",
      tally.kills, tally.noGame, tally.oldPair, tally.newPair, tally.stagedPlaced);
}

// Two games in one folder autosave at the same moments: each to a name of its own, and not one
// of their autosaves fails.
TEST_F(AutosaveTest, TwoGamesInOneFolderAutosaveToNamesOfTheirOwn) {
  fillSampleGame(7);
  Session.gameRunning = 1;
  constexpr int kAutosaves = 10;
  int names[2], go[2];
  ASSERT_EQ(::pipe(names), 0);
  ASSERT_EQ(::pipe(go), 0);
  pid_t children[2];
  for (pid_t& child : children) {
    child = ::fork();
    if (child == 0) {
      ::alarm(60);
      releaseAutosaveFile();
      const std::string name = autosaveFile();
      char picked = name.empty() ? '?' : name == kAutosaveFile ? '1' : name[9];
      if (::write(names[1], &picked, 1) != 1 || ::read(go[0], &picked, 1) != 1) ::_exit(99);
      int failures = 0;
      for (int i = 0; i < kAutosaves; ++i) failures += autosaveGame() ? 0 : 1;
      ::_exit(failures);
    }
  }
  ::close(names[1]);
  ::close(go[0]);
  char picked[2] = {};
  EXPECT_EQ(::read(names[0], picked, 1) + ::read(names[0], picked + 1, 1), 2);
  EXPECT_EQ(::write(go[1], "gg", 2), 2);
  ::close(names[0]);
  ::close(go[1]);
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "a child did not end";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "autosaves that failed";
  }
  std::sort(picked, picked + 2);
  EXPECT_EQ(std::string(picked, 2), "12") << "autosave.gam and autosave-2.gam";
  for (const char* name : {"autosave.gam", "autosave-2.gam"}) {
    resetGameState();
    EXPECT_EQ(loadSavedGame(name).outcome, LoadOutcome::kLoaded) << name;
  }
}

// The name is held while the game runs: the same game keeps its name, and once it has let go
// the name is free for the next.
TEST_F(AutosaveTest, AGameKeepsItsAutosaveName) {
  EXPECT_EQ(autosaveFile(), kAutosaveFile);
  EXPECT_EQ(autosaveFile(), kAutosaveFile);
  const pid_t child = ::fork();
  if (child == 0) {
    releaseAutosaveFile();  // what the child inherited is not its own claim
    ::_exit(autosaveFile() == "autosave-2.gam" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A failed autosave is told to the player in a box, once for the turn.
TEST_F(AutosaveTest, AFailedAutosaveIsToldOncePerTurn) {
  fillSampleGame(7);
  Session.gameRunning = 1;
  Options.unknownTeritory = 0;
  std::filesystem::create_directory(kAutosaveFile);  // it cannot be written
  ScriptedHost host;
  ::testing::internal::CaptureStderr();
  beginHumanTurn(0);
  beginHumanTurn(0);
  ++roundNumber;
  beginHumanTurn(0);
  ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(host.messages[0].text,
            "The game could not be autosaved to autosave.gam. It goes on; use Save to keep it.");
  std::filesystem::remove(kAutosaveFile);
  ++roundNumber;
  beginHumanTurn(0);
  EXPECT_EQ(host.messages.size(), 2u) << "an autosave that works says nothing";
}

}  // namespace
