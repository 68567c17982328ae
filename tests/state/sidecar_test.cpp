// Sidecars tied to their saved game: read back only beside the bytes they were written with,
// set aside (never deleted) beside any other, put in place from their staged name after a
// save killed in between, and never read from a FIFO, a device or a folder.
#include "state/sidecar.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "state/saved_game.h"
#include "support/game_fixture.h"
#include "support/kill_trials.h"
#include "support/no_block.h"
#include "support/sample_game.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

const GameTie kThisGame = gameTieOf("this game", 9);
const GameTie kOtherGame = gameTieOf("other game", 10);

void put(const std::string& path, const std::string& text) {
  writeFileBytes(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}
std::string text(const std::string& path) {
  const Bytes bytes = readFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}
// A sidecar as stageSidecar() writes it, read back from its staged file.
std::string tiedText(const GameTie& tie, const std::string& content) {
  TempFolder scratch;
  const std::string path = scratch.path("s");
  EXPECT_TRUE(stageSidecar(path, tie, content));
  return text(stagedSidecarPath(path));
}

TEST(GameTieTest, TellsBytesApartByHashAndLength) {
  EXPECT_EQ(gameTieOf("abc", 3), gameTieOf("abc", 3));
  EXPECT_NE(gameTieOf("abc", 3).hash, gameTieOf("abd", 3).hash);
  EXPECT_EQ(gameTieOf("abc", 3).size, 3u);
  EXPECT_FALSE(gameTieOf("abc", 3) == gameTieOf("abc\0", 4));
}

// What lies at NAME (and at its staged name) before a read, and what the read must find.
struct ReadCase {
  const char* name;
  std::string atPath;    // "" for nothing
  std::string atStaged;  // "" for nothing
  SidecarStatus status;
  std::string content;  // what the read gives
  bool setAside;        // the file at NAME went to NAME.bad
  bool stagedPlaced;    // the staged file is now at NAME
};

std::vector<ReadCase> readCases() {
  const std::string tie = tiedText(kThisGame, "");
  const std::string other = tiedText(kOtherGame, "");
  const std::string otherLength = tiedText(GameTie{kThisGame.hash, kThisGame.size + 1}, "");
  return {
      {"Tied", tie + "mine\n", "", SidecarStatus::kTied, "mine\n", false, false},
      {"Untied", "old text\n", "", SidecarStatus::kUntied, "old text\n", false, false},
      {"Missing", "", "", SidecarStatus::kMissing, "", false, false},
      {"OtherHash", other + "theirs\n", "", SidecarStatus::kSetAside, "", true, false},
      {"OtherLength", otherLength + "theirs\n", "", SidecarStatus::kSetAside, "", true, false},
      {"DamagedTie", "Vorquendalithsar tie 12zz 5\nx\n", "", SidecarStatus::kSetAside, "", true,
       false},
      {"TieWithoutLineEnd", "Vorquendalithsar tie 0123456789abcdef 9", "", SidecarStatus::kSetAside,
       "", true, false},
      // A save killed between the .gam and the rename: the staged sidecar is the right one.
      {"StagedMatches", other + "old\n", tie + "new\n", SidecarStatus::kTied, "new\n", false, true},
      {"StagedMatchesNoOld", "", tie + "new\n", SidecarStatus::kTied, "new\n", false, true},
      // A save killed before its .gam was in place: the staged sidecar is of no game here.
      {"StagedOfNoGame", tie + "mine\n", other + "next\n", SidecarStatus::kTied, "mine\n", false,
       false},
  };
}

class SidecarReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(SidecarReadTest, FindsWhatBelongsToTheGame) {
  const ReadCase& c = GetParam();
  TempFolder folder;
  const std::string path = folder.path("war.gam.history");
  if (!c.atPath.empty()) put(path, c.atPath);
  if (!c.atStaged.empty()) put(stagedSidecarPath(path), c.atStaged);
  const SidecarRead read = readSidecar(path, kThisGame);
  EXPECT_EQ(read.status, c.status);
  EXPECT_EQ(read.content, c.content);
  if (c.setAside) {
    EXPECT_EQ(read.setAsidePath, setAsideSidecarPath(path));
    EXPECT_EQ(text(setAsideSidecarPath(path)), c.atPath) << "set aside byte for byte";
    EXPECT_FALSE(fs::exists(path));
  } else {
    EXPECT_FALSE(fs::exists(setAsideSidecarPath(path)));
  }
  if (c.stagedPlaced) {
    EXPECT_EQ(text(path), c.atStaged);
    EXPECT_FALSE(fs::exists(stagedSidecarPath(path)));
  } else if (!c.atStaged.empty()) {
    EXPECT_EQ(text(stagedSidecarPath(path)), c.atStaged) << "a staged file of no game stays";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SidecarReadTest, ::testing::ValuesIn(readCases()),
                         [](const ::testing::TestParamInfo<ReadCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(SidecarTest, ASetAsideFileNeverReplacesAnEarlierOne) {
  TempFolder folder;
  const std::string path = folder.path("war.gam.history");
  put(setAsideSidecarPath(path), "first set aside\n");
  put(path, tiedText(kOtherGame, "second\n"));
  const SidecarRead read = readSidecar(path, kThisGame);
  EXPECT_EQ(read.status, SidecarStatus::kSetAside);
  EXPECT_EQ(read.setAsidePath, setAsideSidecarPath(path) + ".2");
  EXPECT_EQ(text(setAsideSidecarPath(path)), "first set aside\n");
  EXPECT_EQ(text(setAsideSidecarPath(path) + ".2"), tiedText(kOtherGame, "second\n"));
}

// A FIFO, a device or a folder in the sidecar's place is refused at once and left alone.
TEST(SidecarTest, OnlyARegularFileIsRead) {
  TempFolder folder;
  const std::string fifo = folder.path("fifo.gam.history");
  ASSERT_TRUE(makeFifo(fifo));
  EXPECT_TRUE(finishesWithin(5, [&] {
    const SidecarRead read = readSidecar(fifo, kThisGame);
    return read.status == SidecarStatus::kRefused && read.problem == FileRead::kNotRegular;
  }));
  const std::string staged = folder.path("staged.gam.history");
  ASSERT_TRUE(makeFifo(stagedSidecarPath(staged)));
  EXPECT_TRUE(finishesWithin(
      5, [&] { return readSidecar(staged, kThisGame).status == SidecarStatus::kMissing; }));
  const std::string dir = folder.path("dir.gam.history");
  fs::create_directory(dir);
  EXPECT_EQ(readSidecar(dir, kThisGame).problem, FileRead::kNotRegular);
  EXPECT_EQ(readSidecar("/dev/zero", kThisGame).problem, FileRead::kNotRegular);
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(fs::is_directory(dir));
}

class SavedPairTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    fillSampleGame(41);
  }
  // The tie of the saved game now at `game`.
  GameTie tieOnDisk() const {
    const Bytes bytes = readFileBytes(game);
    return gameTieOf(bytes.data(), bytes.size());
  }
  SavedPair save(const std::string& content) { return writeSavedGameWith(game, {{side, content}}); }
  TempFolder folder;
  const std::string game = folder.path("war.gam");
  const std::string side = folder.path("war.gam.history");
};

TEST_F(SavedPairTest, TheSidecarIsTiedToTheGameWrittenWithIt) {
  const SavedPair pair = save("first\n");
  EXPECT_TRUE(pair.game && pair.sidecars);
  EXPECT_FALSE(fs::exists(stagedSidecarPath(side)));
  const SidecarRead read = readSidecar(side, tieOnDisk());
  EXPECT_EQ(read.status, SidecarStatus::kTied);
  EXPECT_EQ(read.content, "first\n");
  // The tie the load reports is the same.
  const LoadResult loaded = loadSavedGame(game);
  ASSERT_EQ(loaded.outcome, LoadOutcome::kLoaded);
  EXPECT_EQ(loaded.tie, tieOnDisk());
}

TEST_F(SavedPairTest, AnOlderSaveOfTheSameGameDoesNotMatchTheNewSidecar) {
  ASSERT_TRUE(save("round 1\n").sidecars);
  const GameTie older = tieOnDisk();
  const Bytes olderGame = readFileBytes(game);
  ++roundNumber;
  ASSERT_TRUE(save("round 2\n").sidecars);
  EXPECT_FALSE(older == tieOnDisk());
  writeFileBytes(game, olderGame);  // the player copies the older save back
  EXPECT_EQ(readSidecar(side, older).status, SidecarStatus::kSetAside);
}

// A sidecar that cannot be written must not leave the old game's one to pass for the new
// game's: the old one is set aside, tied or not.
TEST_F(SavedPairTest, ASidecarThatCannotBeWrittenSetsTheOldOneAside) {
  put(side, "untied history of the game before\n");
  fs::create_directory(stagedSidecarPath(side));  // the staged name cannot be written
  const SavedPair pair = save("new\n");
  EXPECT_TRUE(pair.game);
  EXPECT_FALSE(pair.sidecars);
  EXPECT_FALSE(fs::exists(side));
  EXPECT_EQ(text(setAsideSidecarPath(side)), "untied history of the game before\n");
}

// A game that cannot be written leaves the old pair exactly as it was, and no staged file.
TEST_F(SavedPairTest, AGameThatCannotBeWrittenLeavesTheOldPair) {
  ASSERT_TRUE(save("old\n").sidecars);
  const Bytes oldGame = readFileBytes(game), oldSide = readFileBytes(side);
  const std::string blocked = folder.path("blocked.gam");
  fs::create_directory(blocked);  // a folder where the game should go
  const SavedPair pair = writeSavedGameWith(blocked, {{side, "new\n"}});
  EXPECT_FALSE(pair.game);
  EXPECT_FALSE(pair.sidecars);
  EXPECT_TRUE(readFileBytes(game) == oldGame);
  EXPECT_TRUE(readFileBytes(side) == oldSide);
  EXPECT_FALSE(fs::exists(stagedSidecarPath(side)));
}

// A staged sidecar left by a killed save belongs to the game in place: a save that fails
// next must not lose it, so it is put in place before the new one is staged.
TEST_F(SavedPairTest, AStagedSidecarOfTheGameInPlaceSurvivesAFailedSave) {
  ASSERT_TRUE(save("old\n").sidecars);
  put(stagedSidecarPath(side), tiedText(tieOnDisk(), "killed before the rename\n"));
  fs::remove(side);
  fs::create_directory(folder.path(".war.gam.vqtmp"));  // the game's temporary file cannot be made
  EXPECT_FALSE(save("new\n").game);
  const SidecarRead read = readSidecar(side, tieOnDisk());
  EXPECT_EQ(read.status, SidecarStatus::kTied);
  EXPECT_EQ(read.content, "killed before the rename\n");
}

// A first save over an older game's pair, killed at random moments: the game on disk is the
// old or the new one, and the sidecar a load finds is always the one of that game (the old
// pair tied in even trials, untied as written before ties in odd ones).
TEST_F(SavedPairTest, FirstSavesOverAnOlderPairKilledAtRandomMomentsLeaveAPairThatBelongs) {
  const int kills = killTrialCount(4);
  ASSERT_TRUE(save("older\n").sidecars);
  const Bytes older = readFileBytes(game);
  const GameTie olderTie = tieOnDisk();
  fillSampleGame(42);
  const std::string scratch = folder.path("scratch.gam");
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(writeSavedGame(scratch));
  const long saveMicroseconds =
      static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count());
  const std::vector<PairVersion> versions = {{olderTie, "older\n"},
                                             {tieOfFile(scratch), "newer\n"}};
  fs::remove(scratch);
  std::mt19937 rng(2027);
  KillTally tally;
  for (int trial = 0; trial < kills; ++trial) {
    for (const auto& entry : fs::directory_iterator(folder.dir())) fs::remove_all(entry.path());
    writeFileBytes(game, older);
    put(side, trial % 2 == 0 ? tiedText(olderTie, "older\n") : std::string("older\n"));
    const long delay = std::uniform_int_distribution<long>(0, saveMicroseconds * 13 / 10)(rng);
    runAndKill([&] { writeSavedGameWith(game, {{side, "newer\n"}}); }, delay);
    ASSERT_EQ(checkPairAfterKill(game, side, versions, 1, tally), "") << "trial " << trial;
  }
  std::printf(
      "first saves over an older pair: %d kills, %d left the old pair, %d the new one, "
      "%d of them with the sidecar still staged\n",
      tally.kills, tally.oldPair, tally.newPair, tally.stagedPlaced);
}

// A history link planted beside the game, to a file in another folder: the save never writes
// through it, and the file it leads to stays as it was.
TEST_F(SavedPairTest, ASidecarLinkToAnotherFolderIsNotWrittenThrough) {
  TempFolder elsewhere;
  const std::string target = elsewhere.path("profile");
  put(target, "the player's own file\n");
  ASSERT_EQ(::symlink(target.c_str(), side.c_str()), 0);
  testing::internal::CaptureStderr();
  const SavedPair pair = save("new\n");
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(pair.game);
  EXPECT_FALSE(pair.sidecars);
  EXPECT_EQ(text(target), "the player's own file\n");
  EXPECT_NE(said.find("is a link to a file in another folder"), std::string::npos) << said;
}

}  // namespace
