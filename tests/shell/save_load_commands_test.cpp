/*
 * Runs the save and load commands against a scripted host, which answers the file choosers and
 * keeps the requests and messages for checking. Each test queues an answer, calls the command,
 * then compares the game in memory, as serialized bytes or a checksum, with what it was before.
 * The round history and the battle records are followed as well: they lie in files of their own
 * beside the saved game, and trouble with them must not stop the game itself from loading. Files
 * are written to a temporary folder held by the fixture.
 */
#include "shell/save_load_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "rules/battle_log.h"
#include "state/round_history.h"
#include "state/saved_game.h"
#include "support/game_fixture.h"
#include "support/no_block.h"
#include "support/sample_game.h"
#include "support/scripted_host.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Byte offset of the current player in a saved game, counted by hand from the file layout.
constexpr size_t kCurrentPlayerOffset = 20 + 308224 + 252 + 6 + 1;

// Members are initialised in the order they are declared, so folder_ has to stay above dir_, which
// is a reference obtained from it.
class SaveLoadCommandsTest : public GameTest {
 protected:
  std::string path(const std::string& name) const { return folder_.path(name); }

  TempFolder folder_;
  const std::string& dir_ = folder_.dir();
};

TEST_F(SaveLoadCommandsTest, SaveCommandProposesTheGamesFileAndAddsTheExtension) {
  ScriptedHost host;
  fillSampleGame(20);
  const Bytes saved = serialized();
  // The answer has no extension; the file is looked for below as mine.gam, so the command has to
  // add it.
  host.answerFile(path("mine"));
  saveGameCommand();

  ASSERT_EQ(host.fileRequests.size(), 1u);
  const FileChooserRequest& request = host.fileRequests[0];
  EXPECT_TRUE(request.save);
  EXPECT_EQ(request.defaultName, "Vexalune.gam");
  EXPECT_EQ(request.defaultExtension, ".gam");
  EXPECT_TRUE(request.confirmOverwrite);
  ASSERT_EQ(request.filters.size(), 2u);
  EXPECT_EQ(request.filters[0].name, "Save Games (*.gam)");
  EXPECT_EQ(request.filters[0].pattern, "*.gam");
  EXPECT_EQ(request.filters[1].name, "All Files (*.*)");
  EXPECT_TRUE(host.messages.empty());

  // The game in memory is wiped first, so equal bytes afterwards can only have come from the file.
  resetGameState();
  ASSERT_EQ(loadSavedGame(path("mine.gam")).outcome, LoadOutcome::kLoaded);
  EXPECT_TRUE(serialized() == saved);
}

TEST_F(SaveLoadCommandsTest, CancelledChoosersDoNothing) {
  ScriptedHost host;
  fillSampleGame(21);
  const uLong before = gameChecksum();
  // An empty optional stands for a chooser the player cancelled. Neither command may then show a
  // message, change the game or leave a file in the folder.
  host.answerFile(std::nullopt);
  saveGameCommand();
  host.answerFile(std::nullopt);
  loadGameCommand();
  EXPECT_EQ(host.fileRequests.size(), 2u);
  EXPECT_FALSE(host.fileRequests[1].save);
  EXPECT_EQ(host.fileRequests[1].defaultName, "");
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(gameChecksum(), before);
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(SaveLoadCommandsTest, LoadCommandLoadsQuietlyOrSaysWhyNot) {
  fillSampleGame(22);
  const Bytes good = serialized();
  ASSERT_TRUE(writeSavedGame(path("good.gam")));
  // Each bad file is the good one with a single fault: a changed first byte, a current player of
  // 9, or only the first 5000 bytes. A refusal can therefore be put down to that fault.
  Bytes foreign = good;
  foreign[0] = 'v';
  writeFileBytes(path("foreign.gam"), foreign.data(), foreign.size());
  Bytes ranged = good;
  ranged[kCurrentPlayerOffset] = 9;
  writeFileBytes(path("ranged.gam"), ranged.data(), ranged.size());
  writeFileBytes(path("short.gam"), good.data(), 5000);
  // A different game is put in memory, so that a refused load can be seen to leave it alone and
  // the good load at the end to replace it.
  runAnotherGame();
  const uLong before = gameChecksum();

  ScriptedHost host;
  // The messages are checked by index below, so their order follows this list; the last name
  // belongs to a file that was never written.
  for (const char* name : {"foreign.gam", "ranged.gam", "short.gam", "missing.gam"}) {
    host.answerFile(path(name));
    loadGameCommand();
  }
  ASSERT_EQ(host.messages.size(), 4u);
  EXPECT_EQ(host.messages[0].text, "Not an VORQUENDALITHSAR game file!");
  EXPECT_EQ(host.messages[0].buttons, MessageButtons::Ok);
  EXPECT_NE(host.messages[1].text.find("current player"), std::string::npos);
  EXPECT_NE(host.messages[2].text.find("incomplete or damaged"), std::string::npos);
  EXPECT_NE(host.messages[3].text.find("could not be opened"), std::string::npos);
  EXPECT_EQ(gameChecksum(), before);

  host.answerFile(path("good.gam"));
  loadGameCommand();
  // Still the four messages from the refused files: a load that succeeds says nothing.
  EXPECT_EQ(host.messages.size(), 4u);
  EXPECT_TRUE(serialized() == good);
  EXPECT_EQ(Session.gameRunning, 1);
}

TEST_F(SaveLoadCommandsTest, SaveCommandSaysSoWhenTheFileCannotBeWritten) {
  fillSampleGame(16);
  const uLong before = gameChecksum();
  ScriptedHost host;
  // The folder in this path does not exist, and the save must report failure instead of creating
  // it.
  host.answerFile(path("no such folder/game.gam"));
  saveGameCommand();
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].text.find("could not be saved"), std::string::npos);
  EXPECT_FALSE(fs::exists(path("no such folder")));
  EXPECT_EQ(gameChecksum(), before);
}

}  // namespace

namespace {

TEST_F(SaveLoadCommandsTest, TheHistoryTravelsBesideTheGameAndLeavesItsFormatAlone) {
  ScriptedHost host;
  fillSampleGame(21);
  // Taken before any history is recorded, so comparing it with the reloaded game shows that the
  // history adds nothing to the saved game.
  const Bytes plain = serialized();
  clearRoundHistory();
  HistorySample sample;
  sample.round = 4;
  sample.viewer = 1;
  sample.slots[2].planets = 6;
  recordHistorySample(sample);
  logShownMessage(4, 1, "seen in round 4");
  // The extension is added first and the history's suffix goes after it: "war" becomes war.gam,
  // then war.gam.history.
  host.answerFile(path("war"));
  saveGameCommand();
  ASSERT_TRUE(fs::exists(path("war.gam.history")));
  // The saved game is the same bytes with or without a history.
  resetGameState();
  ASSERT_EQ(loadSavedGame(path("war.gam")).outcome, LoadOutcome::kLoaded);
  EXPECT_TRUE(serialized() == plain);

  // Emptied so that the sample and message found after the load must come from the history file.
  clearRoundHistory();
  host.answerFile(path("war.gam"));
  EXPECT_TRUE(loadGameCommand());
  ASSERT_EQ(GameHistory.samples.size(), 1u);
  EXPECT_EQ(GameHistory.samples[0], sample);
  ASSERT_EQ(GameHistory.messages.size(), 1u);
  EXPECT_EQ(GameHistory.messages[0].text, "seen in round 4");

  // A game without its history loads with an empty one.
  fs::remove(path("war.gam.history"));
  // GameHistory still holds the sample and message of the load before, so this load has to empty
  // it. The missing file is mentioned on stderr only, not in a message to the player.
  host.answerFile(path("war.gam"));
  testing::internal::CaptureStderr();
  EXPECT_TRUE(loadGameCommand());
  EXPECT_NE(testing::internal::GetCapturedStderr().find("history"), std::string::npos);
  EXPECT_TRUE(GameHistory.samples.empty());
  EXPECT_TRUE(GameHistory.messages.empty());
  EXPECT_TRUE(host.messages.empty());
}

// A save copied over the game beside its old history, a FIFO in the history's place: the game
// loads without the history, and the player is told when a history was set aside.
TEST_F(SaveLoadCommandsTest, AHistoryThatIsNotTheGamesIsNotLoaded) {
  ScriptedHost host;
  fillSampleGame(23);
  // A default sample is enough here: what matters is that a history file belonging to this game
  // lies beside it.
  recordHistorySample(HistorySample{});
  host.answerFile(path("war.gam"));
  saveGameCommand();
  fillSampleGame(24);  // another game saved elsewhere, then copied over war.gam
  ASSERT_TRUE(writeSavedGame(path("other.gam")));
  // Only the saved game is replaced. The history and battle files beside it still belong to the
  // game of sample 23, which is the mismatch the load has to notice.
  fs::copy_file(path("other.gam"), path("war.gam"), fs::copy_options::overwrite_existing);
  const Bytes other = serialized();

  host.answerFile(path("war.gam"));
  testing::internal::CaptureStderr();
  EXPECT_TRUE(loadGameCommand());
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(serialized() == other);
  EXPECT_TRUE(GameHistory.samples.empty());
  // Both notices arrive in one message, on separate lines, and each rejected file is kept under
  // its name with .bad added.
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text,
            "The history of this game does not match it and was set aside\n"
            "The battle records of this game do not match it and were set aside");
  EXPECT_TRUE(fs::exists(path("war.gam.history.bad")));
  EXPECT_TRUE(fs::exists(path("war.gam.battles.bad")));

  // A FIFO where the history should be: the load neither waits nor complains in a box.
  ASSERT_TRUE(makeFifo(path("other.gam.history")));
  // Opening a FIFO for reading normally blocks until a writer appears, so the load runs under a
  // time limit. The message count stays at 1, left from the mismatch above, because this complaint
  // goes to stderr.
  EXPECT_TRUE(finishesWithin(10, [&] {
    host.answerFile(path("other.gam"));
    testing::internal::CaptureStderr();
    const bool loaded = loadGameCommand();
    const std::string said = testing::internal::GetCapturedStderr();
    return loaded && said.find("other.gam.history is not a regular file") != std::string::npos &&
           host.messages.size() == 1u;
  }));
}

}  // namespace

namespace {

// The battles travel beside the game; a damaged battle file is refused with a message, and
// the game loads without it.
TEST_F(SaveLoadCommandsTest, TheBattlesTravelBesideTheGameAndADamagedFileIsRefused) {
  ScriptedHost host;
  fillSampleGame(23);
  clearBattleLog();
  // Distinct values on two different sides, so that records read back with sides or fields mixed
  // up would not compare equal.
  BattleRecord r;
  r.round = 7;
  r.enemies = 1;
  r.sides[1].fighters = 4;
  r.sides[3].fighters = 2;
  keepBattle(GameBattles, r);
  host.answerFile(path("war"));
  saveGameCommand();
  ASSERT_TRUE(fs::exists(path("war.gam.battles")));
  const Bytes game = serialized();

  // The log is emptied so that the record compared below has to be read from the battle file.
  clearBattleLog();
  host.answerFile(path("war.gam"));
  EXPECT_TRUE(loadGameCommand());
  ASSERT_EQ(GameBattles.records.size(), 1u);
  EXPECT_TRUE(GameBattles.records[0] == r);
  EXPECT_TRUE(host.messages.empty());

  Bytes damaged = readFileBytes(path("war.gam.battles"));
  // Cutting two bytes off the end spoils only the tail of the file, yet the whole file is refused:
  // no record from its intact part is kept.
  damaged.resize(damaged.size() - 2);
  writeFileBytes(path("war.gam.battles"), damaged);
  // Another game takes the place of the saved one, so the comparison below proves that the load
  // brought the saved game back.
  runAnotherGame();
  host.answerFile(path("war.gam"));
  EXPECT_TRUE(loadGameCommand());
  EXPECT_TRUE(serialized() == game);
  EXPECT_TRUE(GameBattles.records.empty());
  ASSERT_EQ(host.messages.size(), 1u);
  // Unlike a missing history, a damaged battle file is reported to the player, with its path and
  // the line where reading failed, while the command still returns true.
  EXPECT_EQ(host.messages[0].text, "The battle records " + path("war.gam.battles") +
                                       " could not be used (line 10 is damaged). The game is "
                                       "loaded without them.");
}

}  // namespace
