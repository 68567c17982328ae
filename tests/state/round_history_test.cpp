/*
 * Checks the round history kept in the global GameHistory: recording samples and messages, turning
 * them into text and back, and storing that text beside a saved game. Records enter through
 * recordHistorySample and logShownMessage, formatRoundHistory and parseRoundHistory convert them,
 * and writeSavedGameWith writes them as a sidecar of the game file. Loading needs an order:
 * loadSavedGame comes first, since its result carries the tie that loadRoundHistoryFor compares
 * with the history file. A history that is missing, damaged or tied to another game leaves
 * GameHistory empty.
 */
#include "state/round_history.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "state/saved_game.h"
#include "support/game_fixture.h"
#include "support/sample_game.h"
#include "support/temp_folder.h"

namespace {

// GameHistory outlives a single test, so it is cleared on both sides of each one. The clearing
// sits inside the base fixture's lifetime: after its SetUp and before its TearDown.
class RoundHistoryTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    clearRoundHistory();
  }
  void TearDown() override {
    clearRoundHistory();
    GameTest::TearDown();
  }
};

// The figures differ by slot and by column, so a swapped slot or field breaks equality. With
// planets 5, slot 2 gets {7, 207, 2003, 2}.
HistorySample sample(int32_t round, int viewer, int32_t planets) {
  HistorySample s;
  s.round = round;
  s.viewer = static_cast<int8_t>(viewer);
  for (int p = 0; p < kPlayerSlots; ++p) s.slots[p] = {planets + p, 100 * p + 7, 1000LL * p + 3, p};
  return s;
}

// The sample line of a sample with every figure 0, with `tail` in place of the last slot.
std::string sampleLine(const std::string& head, const std::string& tail) {
  // The tail brings its own leading blank. An empty tail therefore gives a line one slot short,
  // and a tail starting with two blanks gives a doubled separator.
  std::string line = head;
  for (int p = 0; p < kPlayerSlots - 1; ++p) line += " 0 0 0 0";
  return line + tail + "\n";
}

// The line break belongs to the header, so records can be appended to it directly.
const std::string kHeader = "Vorquendalithsar history 1\n";

// Round and viewer together form the key. Four calls leave three samples, because the third call
// has the key (3, 0) of the first.
TEST_F(RoundHistoryTest, ASampleOfTheSameRoundAndViewerReplacesTheEarlierOne) {
  recordHistorySample(sample(3, 0, 1));
  recordHistorySample(sample(3, 2, 1));
  recordHistorySample(sample(3, 0, 9));
  recordHistorySample(sample(4, 0, 2));
  ASSERT_EQ(GameHistory.samples.size(), 3u);
  // The newer sample takes the place of the older one instead of moving to the end, which keeps
  // the rounds of a viewer in order.
  EXPECT_EQ(GameHistory.samples[0], sample(3, 0, 9));
  ASSERT_EQ(samplesOf(0).size(), 2u);
  EXPECT_EQ(samplesOf(0)[1].round, 4);
  EXPECT_EQ(samplesOf(2).size(), 1u);
  EXPECT_TRUE(samplesOf(1).empty());
}

TEST_F(RoundHistoryTest, MessagesAreKeptPerViewerInTheOrderShown) {
  logShownMessage(2, 1, "first");
  logShownMessage(2, 3, "other");
  logShownMessage(3, 1, "second");
  // Viewers outside 0 to kConfigurableSlots - 1 are dropped without an error, so three of the five
  // messages remain.
  logShownMessage(3, kConfigurableSlots, "aliens read nothing");
  logShownMessage(3, -1, "nor does nobody");
  ASSERT_EQ(messagesOf(1).size(), 2u);
  EXPECT_EQ(messagesOf(1)[1].text, "second");
  EXPECT_EQ(messagesOf(1)[1].round, 3);
  EXPECT_EQ(GameHistory.messages.size(), 3u);
}

TEST_F(RoundHistoryTest, TheTextReadsBackAsItWasWritten) {
  RoundHistory h;
  h.samples = {sample(1, 0, 1), sample(1, 3, 4), sample(2, 0, 2)};
  // Cut to 32 bits, this would read back as 705032704.
  h.samples[1].slots[5].fighters = 5000000000LL;  // beyond 32 bits
  // These texts hold what a format of one record per line could lose: line breaks, the escape
  // character itself, bytes above 0x7F, a tab and an empty text.
  h.messages = {{1, 0, "The empire of X has been shattered!\n\nWhat a looser!"},
                {2, 3, "back\\slash, \xE9t\xE9 and \t tab"},
                {2, 0, ""}};
  const std::string text = formatRoundHistory(h);
  // The tab must be written as an escape, not as the raw character.
  EXPECT_EQ(text.find('\t'), std::string::npos);
  RoundHistory back;
  std::string problem;
  ASSERT_TRUE(parseRoundHistory(text, back, &problem)) << problem;
  EXPECT_EQ(back.samples, h.samples);
  EXPECT_EQ(back.messages, h.messages);
}

TEST_F(RoundHistoryTest, AnEmptyHistoryIsTheHeaderAlone) {
  EXPECT_EQ(formatRoundHistory(RoundHistory{}), kHeader);
  RoundHistory back;
  // The target starts with a sample in it, to show that parsing replaces its contents instead of
  // adding to them.
  back.samples.push_back(sample(1, 0, 0));
  // The problem pointer may be null when the caller does not want the reason.
  EXPECT_TRUE(parseRoundHistory(kHeader, back, nullptr));
  EXPECT_TRUE(back.samples.empty());
}

// One text for the parser and whether it must be accepted; `what` names the case when an
// expectation fails.
struct DamagedCase {
  const char* what;
  std::string text;
  bool accepted;
};

TEST_F(RoundHistoryTest, OnlyAWellFormedTextWithValuesInRangeIsAccepted) {
  // Limits are tested from both sides: viewer 3 passes and 4 fails, 1000 planets pass and 1001
  // fail, a message of kEventTextSize - 1 characters passes and one more fails. A case has one
  // fault, so a refusal can be put down to it.
  const DamagedCase cases[] = {
      {"last viewer", kHeader + sampleLine("sample 5 3", " 0 0 0 0"), true},
      {"viewer past the humans", kHeader + sampleLine("sample 5 4", " 0 0 0 0"), false},
      {"negative viewer", kHeader + sampleLine("sample 5 -1", " 0 0 0 0"), false},
      {"negative round", kHeader + sampleLine("sample -1 0", " 0 0 0 0"), false},
      {"every sector a planet", kHeader + sampleLine("sample 5 0", " 1000 0 0 0"), true},
      {"more planets than sectors", kHeader + sampleLine("sample 5 0", " 1001 0 0 0"), false},
      {"negative fighters", kHeader + sampleLine("sample 5 0", " 0 0 -1 0"), false},
      {"negative destroyers", kHeader + sampleLine("sample 5 0", " 0 0 0 -1"), false},
      {"a slot short", kHeader + sampleLine("sample 5 0", ""), false},
      {"a number too many", kHeader + sampleLine("sample 5 0", " 0 0 0 0 0"), false},
      {"two blanks", kHeader + sampleLine("sample 5 0", "  0 0 0 0"), false},
      {"a letter in a number", kHeader + sampleLine("sample 5 0", " 0 0 1x 0"), false},
      {"no final newline", kHeader + "message 1 0 text", false},
      {"wrong header", "Vorquendalithsar history 2\n", false},
      {"empty file", "", false},
      {"unknown record", kHeader + "samples 1 0\n", false},
      {"message", kHeader + "message 1 0 A \\x0A B\n", true},
      {"message without text", kHeader + "message 1 0\n", false},
      {"cut escape", kHeader + "message 1 0 A \\x0\n", false},
      {"bad escape", kHeader + "message 1 0 A \\n\n", false},
      {"NUL in a message", kHeader + "message 1 0 A\\x00B\n", false},
      {"longest message", kHeader + "message 1 0 " + std::string(kEventTextSize - 1, 'a') + "\n",
       true},
      {"message too long", kHeader + "message 1 0 " + std::string(kEventTextSize, 'a') + "\n",
       false},
  };
  for (const DamagedCase& c : cases) {
    RoundHistory out;
    std::string problem;
    EXPECT_EQ(parseRoundHistory(c.text, out, &problem), c.accepted) << c.what;
    if (!c.accepted) {
      // A refused text must leave no half-read records behind, and must give a reason.
      EXPECT_TRUE(out.samples.empty() && out.messages.empty()) << c.what;
      EXPECT_FALSE(problem.empty()) << c.what;
    } else {
      // Each accepted text holds one record, so a parser that skipped the line without complaint
      // would fail here.
      EXPECT_EQ(out.samples.size() + out.messages.size(), 1u) << c.what;
    }
  }
}

TEST_F(RoundHistoryTest, TheFileBesideTheSavedGameReadsBack) {
  TempFolder folder;
  const std::string game = folder.path("war.gam");
  EXPECT_EQ(historyPathFor(game), folder.path("war.gam.history"));
  recordHistorySample(sample(7, 1, 3));
  logShownMessage(7, 1, "Planet Vulcan builded a new destroyer!");
  // A copy is needed, because GameHistory is cleared before the file is read back.
  const RoundHistory written = GameHistory;
  const SavedPair pair = writeSavedGameWith(game, {historySidecarFor(game)});
  ASSERT_TRUE(pair.game && pair.sidecars);
  clearRoundHistory();
  const LoadResult loaded = loadSavedGame(game);
  ASSERT_EQ(loaded.outcome, LoadOutcome::kLoaded);
  // The tie comes from the game just loaded and matches the one written with the history.
  EXPECT_EQ(loadRoundHistoryFor(game, loaded.tie), HistoryLoad::kLoaded);
  EXPECT_EQ(GameHistory.samples, written.samples);
  EXPECT_EQ(GameHistory.messages, written.messages);
}

TEST_F(RoundHistoryTest, AMissingOrDamagedFileGivesAnEmptyHistoryAndALineOnStderr) {
  TempFolder folder;
  const std::string game = folder.path("war.gam");
  // With a sample in memory beforehand, the empty history below proves that the failed load
  // cleared it.
  recordHistorySample(sample(7, 1, 3));
  testing::internal::CaptureStderr();
  EXPECT_EQ(loadRoundHistoryFor(game, GameTie{}), HistoryLoad::kMissing);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("war.gam.history"), std::string::npos) << said;
  EXPECT_TRUE(GameHistory.samples.empty());

  // Without a tie line (as written before histories had one) the text is read as it is.
  const std::string damaged = kHeader + "sample 1 0 2\n";
  // The sample line stops after one figure of the first slot, so it is damaged although its header
  // is right.
  writeFileBytes(historyPathFor(game), reinterpret_cast<const uint8_t*>(damaged.data()),
                 damaged.size());
  // The load above emptied the history, so it is filled again for the second case.
  recordHistorySample(sample(7, 1, 3));
  testing::internal::CaptureStderr();
  EXPECT_EQ(loadRoundHistoryFor(game, GameTie{}), HistoryLoad::kDamaged);
  said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("damaged"), std::string::npos) << said;
  EXPECT_TRUE(GameHistory.samples.empty());
}

// A history written before histories were tied to their game loads beside any game, as it did.
TEST_F(RoundHistoryTest, AnUntiedHistoryLoadsAsBefore) {
  TempFolder folder;
  const std::string game = folder.path("old.gam");
  recordHistorySample(sample(4, 2, 5));
  const RoundHistory written = GameHistory;
  // The formatted text alone carries no tie line, unlike the file that the sidecar writes.
  const std::string text = formatRoundHistory(GameHistory);
  writeFileBytes(historyPathFor(game), reinterpret_cast<const uint8_t*>(text.data()), text.size());
  clearRoundHistory();
  // With no tie in the file there is nothing to compare, so this made-up tie does not prevent
  // loading.
  EXPECT_EQ(loadRoundHistoryFor(game, GameTie{0x1234, 99}), HistoryLoad::kLoaded);
  EXPECT_EQ(GameHistory.samples, written.samples);
}

// The history of another save is not loaded: it goes to NAME.gam.history.bad as it was.
TEST_F(RoundHistoryTest, TheHistoryOfAnotherSaveIsSetAside) {
  TempFolder folder;
  const std::string game = folder.path("war.gam");
  fillSampleGame(2);
  recordHistorySample(sample(7, 1, 3));
  ASSERT_TRUE(writeSavedGameWith(game, {historySidecarFor(game)}).sidecars);
  const Bytes foreign = readFileBytes(historyPathFor(game));
  fillSampleGame(3);  // the same name, another game
  // Saving without the sidecar leaves the first game's history file in place, now beside a game it
  // does not belong to.
  ASSERT_TRUE(writeSavedGame(game));
  const LoadResult loaded = loadSavedGame(game);
  ASSERT_EQ(loaded.outcome, LoadOutcome::kLoaded);
  testing::internal::CaptureStderr();
  EXPECT_EQ(loadRoundHistoryFor(game, loaded.tie), HistoryLoad::kSetAside);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("war.gam.history.bad"), std::string::npos) << said;
  EXPECT_TRUE(GameHistory.samples.empty());
  // The file is moved, not copied: the old name is gone and the .bad file has the same bytes.
  EXPECT_FALSE(std::filesystem::exists(historyPathFor(game)));
  EXPECT_TRUE(readFileBytes(historyPathFor(game) + ".bad") == foreign);
}

TEST_F(RoundHistoryTest, AWriteIntoAMissingFolderFails) {
  TempFolder folder;
  const std::string game = folder.path("missing-folder/war.gam");
  // Game and sidecar are reported separately, and both must say that they failed.
  const SavedPair pair = writeSavedGameWith(game, {historySidecarFor(game)});
  EXPECT_FALSE(pair.game);
  EXPECT_FALSE(pair.sidecars);
}

}  // namespace
