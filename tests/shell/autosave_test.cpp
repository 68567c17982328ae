// Autosave: the game written at the start of each human turn, unless switched off.
#include "shell/autosave.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>

#include "ai/headless_game.h"
#include "shell/settings.h"
#include "state/saved_game.h"
#include "support/game_fixture.h"
#include "support/sample_game.h"
#include "support/temp_dir.h"

namespace {

// The settings are reset on both sides of each test because the autosave switch outlives a test:
// one test here turns it off. The temporary working folder catches the file, whose name is
// relative.
class AutosaveTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    resetSettings();
  }
  void TearDown() override {
    resetSettings();
    GameTest::TearDown();
  }
  // Runs one autosave and returns what it wrote to stderr; an empty string stands for success.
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

}  // namespace
