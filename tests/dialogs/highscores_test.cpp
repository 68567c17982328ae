/*
 * Checks the highscores from the points of a slot to the stored table. Tests set up owners,
 * planets and fleets in the game's global state. The dialog turns them into scores, enters them by
 * rank in the table read from the file, and writes the table back on OK but not on Escape. Other
 * tests take the file format, damaged files, the score formula, the hand-off after a finished game
 * and two processes writing at once. A score is the points x 40000 / roundNumber², so roundNumber
 * must be set before scoring.
 */
#include "dialogs/highscores.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "rules/end_turn.h"
#include "state/gzip_file.h"
#include "support/game_fixture.h"
#include "support/no_block.h"
#include "support/scripted_host.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

using D = HighscoreDialog;

class HighscoreTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    file_ = dir_ + "/High.dat";
    // 40000 / 20² = 100, so a planet's points times 100 are its score in the tests that keep this
    // round.
    roundNumber = 20;
  }
  // Slot `slot` plays under `name` and owns one planet worth `points` before the division by
  // roundNumber² (production points x tech level 1.0).
  void scorePlanet(int slot, const char* name, int sector, double points) {
    // Sets the type as well, so a test that wants the slot out of play has to change PlayerType
    // after this call.
    PlayerType[slot] = slot == 0 ? kHumanPlayer : kBlade;
    // PlayerNames has two entries per slot; the name of slot 3 is at index 6.
    copyText(PlayerNames[2 * slot], name);
    Galaxy[sector][0].owner = static_cast<int8_t>(slot);
    Galaxy[sector][0].production = points;
    Galaxy[sector][0].techLevel = 1.0;
  }

  // The rows the dialog shows, read in a scripted step.
  struct Row {
    std::string name, score;
    int margin;
  };
  static std::vector<Row> rowsOf(const Dialog& d) {
    std::vector<Row> rows;
    for (int r = 0; r < kShownHighscores; ++r)
      rows.push_back({d.text(D::nameId(r)), d.text(D::scoreId(r)), d.leftMargin(D::nameId(r))});
    return rows;
  }

  // Runs the dialog on `file_`, closing it with OK (or Escape); returns the rows shown.
  std::vector<Row> show(bool ok = true) {
    std::vector<Row> rows;
    // The rows are copied while the dialog is open, as it is gone when show returns. The captured
    // references stay valid because run() ends before this function does.
    host_.onNextDialog([&](Dialog& d, ScriptedHost& h) {
      rows = rowsOf(d);
      if (ok)
        h.click(d, kIdOk);
      else
        h.pressEscape(d);
    });
    D dialog(file_);
    dialog.run();
    return rows;
  }

  TempFolder folder_;
  // A reference into folder_, so folder_ has to be declared, and thereby constructed, before it.
  const std::string& dir_ = folder_.dir();
  std::string file_;
  ScriptedHost host_;
};

TEST_F(HighscoreTest, FirstGameWithoutFileTakesTheSecondRow) {
  scorePlanet(0, "Winner", 123, 95.0);  // 95 x 40000 / 20² = 9500
  std::vector<Row> rows = show();
  ASSERT_EQ(rows.size(), 10u);
  // The defaults fall from 10000 in steps of 1000. 9500 goes between 10000 and 9000, moves the
  // rest down one row and pushes 1000 off the shown ten.
  const char* scores[] = {"10000", "9500", "9000", "8000", "7000",
                          "6000",  "5000", "4000", "3000", "2000"};
  for (int r = 0; r < 10; ++r) {
    EXPECT_EQ(rows[r].score, scores[r]) << "row " << r + 1;
    EXPECT_EQ(rows[r].name, r == 1 ? "Winner" : "Vorquendalithsar") << "row " << r + 1;
    // The margin of 20 marks an entry made by this game.
    EXPECT_EQ(rows[r].margin, r == 1 ? 20 : 0) << "row " << r + 1;
  }
  EXPECT_EQ(host_.dialogsRun, std::vector<std::string>{"Highscores"});

  HighscoreTable saved;
  loadHighscores(file_, saved);
  EXPECT_STREQ(saved.entries[1].name, "Winner");
  EXPECT_EQ(saved.entries[1].score, 9500);
  EXPECT_EQ(saved.entries[9].score, 2000);
  EXPECT_EQ(saved.entries[10].score, 1000);   // dropped out of the shown rows, still stored
  EXPECT_FALSE(saved.entries[1].enteredNow);  // entries from the file are not indented
}

TEST_F(HighscoreTest, BothWinnersOfAnAllianceAreEnteredAndIndented) {
  scorePlanet(0, "Alpha", 1, 55.0);  // 5500, entered first
  scorePlanet(1, "Beta", 2, 95.0);   // 9500, pushes Alpha down one row
  std::vector<Row> rows = show();
  EXPECT_EQ(rows[1].name, "Beta");
  EXPECT_EQ(rows[1].margin, 20);
  // 5500 first lands below 6000 at index 5; Beta at index 1 then moves it to 6, and the indent has
  // to move with it.
  EXPECT_EQ(rows[6].name, "Alpha");
  EXPECT_EQ(rows[6].score, "5500");
  EXPECT_EQ(rows[6].margin, 20);
  for (int r : {0, 2, 3, 4, 5, 7, 8, 9}) EXPECT_EQ(rows[r].margin, 0) << "row " << r + 1;
}

TEST_F(HighscoreTest, TheIndentOfANewEntryReachesItsControl) {
  scorePlanet(0, "Winner", 123, 95.0);  // 9500: row 2
  host_.onNextDialog([](Dialog& d, ScriptedHost& h) {
    for (int r = 0; r < kShownHighscores; ++r) {
      // Reads the state of the control as the host has it, where rowsOf asks the dialog.
      const ControlState* shown = h.shown(d, D::nameId(r));
      ASSERT_NE(shown, nullptr) << "row " << r + 1;
      EXPECT_EQ(shown->leftMargin, r == 1 ? 20 : 0) << "row " << r + 1;
      EXPECT_EQ(shown->text, r == 1 ? "Winner" : "Vorquendalithsar") << "row " << r + 1;
    }
    h.click(d, kIdOk);
  });
  D dialog(file_);
  dialog.run();
}

TEST_F(HighscoreTest, EqualScoresStayBelowAndTheLastRowsScoreDoesNotEnter) {
  scorePlanet(0, "Even", 1, 50.0);  // 5000: equal to the default of row 6
  scorePlanet(1, "Last", 2, 10.0);  // 1000: equal to the last shown default
  std::vector<Row> rows = show();
  EXPECT_EQ(rows[5].name, "Vorquendalithsar");
  // The default 5000 at index 5 keeps its place, and the equal newcomer goes to index 6.
  EXPECT_EQ(rows[6].name, "Even");
  EXPECT_EQ(rows[6].score, "5000");
  EXPECT_EQ(rows[9].name, "Vorquendalithsar");
  EXPECT_EQ(rows[9].score, "2000");
  // Even has already pushed the default 1000 out of the shown rows, so row 10 stands at 2000 and a
  // score of 1000 cannot reach it.
  for (const Row& row : rows) EXPECT_NE(row.name, "Last");
}

TEST_F(HighscoreTest, SlotsNotInPlayAreNotScored) {
  scorePlanet(0, "Human", 1, 95.0);
  scorePlanet(3, "Gone", 2, 99.0);
  // Has to follow scorePlanet, which sets the type to kBlade. If it were scored, 99 points would
  // give 9900 and take row 2.
  PlayerType[3] = kNoPlayer;
  std::vector<Row> rows = show();
  for (const Row& row : rows) EXPECT_NE(row.name, "Gone");
  EXPECT_EQ(rows[1].name, "Human");
}

TEST_F(HighscoreTest, EscapeLeavesTheFileAsItWas) {
  HighscoreTable table;
  setDefaultHighscores(table);
  // A name unlike the defaults shows that the rows come from the file.
  copyText(table.entries[0].name, "Keeper");
  ASSERT_TRUE(saveHighscores(file_, table));
  const Bytes before = readFileBytes(file_);

  scorePlanet(0, "Winner", 1, 95.0);
  std::vector<Row> rows = show(false);
  EXPECT_EQ(rows[0].name, "Keeper");
  // The new entry is shown before the player decides; only the writing depends on how the dialog
  // closes.
  EXPECT_EQ(rows[1].name, "Winner");
  EXPECT_TRUE(readFileBytes(file_) == before);
}

TEST_F(HighscoreTest, EscapeWithoutFileCreatesNone) {
  scorePlanet(0, "Winner", 1, 95.0);
  show(false);
  EXPECT_FALSE(fs::exists(file_));
}

TEST_F(HighscoreTest, FileHoldsHeaderTenNamesAndElevenScores) {
  HighscoreTable table;
  setDefaultHighscores(table);
  copyText(table.entries[3].name, "Fourth");
  table.entries[3].score = -5;
  table.entries[10].score = 0x01020304;
  ASSERT_TRUE(saveHighscores(file_, table));

  Bytes raw = readFileBytes(file_);
  ASSERT_GE(raw.size(), 10u);
  EXPECT_EQ(raw[0], 0x1f);
  EXPECT_EQ(raw[8], 2);  // compression level 9
  // One byte more than expected, so that content that is too long shows up as a wrong size instead
  // of being cut to fit.
  uint8_t data[kHighscoreFileSize + 1];
  GzipReadResult read = readGzipFile(file_, data, sizeof data);
  ASSERT_EQ(read.status, GzipReadStatus::kOk);
  ASSERT_EQ(read.size, kHighscoreFileSize);
  EXPECT_STREQ(reinterpret_cast<const char*>(data), "VORQUENDAlithsar Highscore");
  EXPECT_EQ(data[127], 0);
  // Each name takes 128 bytes after the 128-byte header, so entry 3 starts at 128 + 384 = 512. The
  // scores start after ten names, at 128 + 1280 = 1408.
  EXPECT_STREQ(reinterpret_cast<const char*>(data + 128 + 3 * 128), "Fourth");
  EXPECT_STREQ(reinterpret_cast<const char*>(data + 128 + 9 * 128), "Vorquendalithsar");
  EXPECT_EQ(data[1408 + 3 * 4], 0xfb);  // -5 little-endian
  EXPECT_EQ(data[1408 + 3 * 4 + 3], 0xff);
  // Entry 10 is at 1408 + 10 x 4 = 1448 with its lowest byte first: 0x04 there and 0x01 at 1451.
  EXPECT_EQ(data[1448], 0x04);
  EXPECT_EQ(data[1451], 0x01);

  HighscoreTable back;
  loadHighscores(file_, back);
  EXPECT_STREQ(back.entries[3].name, "Fourth");
  EXPECT_EQ(back.entries[3].score, -5);
  EXPECT_EQ(back.entries[10].score, 0x01020304);
}

// A High.dat content with every name and score distinct from the defaults.
Bytes customContent() {
  HighscoreTable table;
  setDefaultHighscores(table);
  for (int i = 0; i < kHighscoreEntries; ++i) {
    // Entry 10 gets a name too, but the file has room for only ten names, so just its score is
    // stored.
    snprintf(table.entries[i].name, sizeof table.entries[i].name, "Name%d", i);
    table.entries[i].score = 500 + i;
  }
  uint8_t data[kHighscoreFileSize];
  // Gives the plain content, not compressed. Tests write it as it is or pack it with gzwrite, and
  // loadHighscores reads both.
  formatHighscoreData(table, data);
  return Bytes(data, data + sizeof data);
}

TEST_F(HighscoreTest, ShortFileKeepsTheDefaultsOfWhatItDoesNotHold) {
  Bytes content = customContent();
  content.resize(128 + 3 * 128 + 50);  // header, three whole names, part of the fourth
  writeFileBytes(file_, content);
  HighscoreTable table;
  loadHighscores(file_, table);
  EXPECT_STREQ(table.entries[0].name, "Name0");
  EXPECT_STREQ(table.entries[2].name, "Name2");
  // The fourth name has only 50 of its 128 bytes, and a partial record counts as absent.
  EXPECT_STREQ(table.entries[3].name, "Vorquendalithsar");
  EXPECT_EQ(table.entries[0].score, 10000);
  EXPECT_EQ(table.entries[9].score, 1000);

  content = customContent();
  // 1408 + 20 + 2 = 1430 bytes: scores 0 to 4 are whole, while score 5 has two of its four bytes
  // and stays at its default of 5000.
  content.resize(1408 + 4 * 5 + 2);  // all names, five whole scores
  writeFileBytes(file_, content);
  loadHighscores(file_, table);
  EXPECT_STREQ(table.entries[9].name, "Name9");
  EXPECT_EQ(table.entries[4].score, 504);
  EXPECT_EQ(table.entries[5].score, 5000);
  EXPECT_EQ(table.entries[10].score, 0);
}

TEST_F(HighscoreTest, CutGzipFileGivesWhatCameBeforeTheCut) {
  {
    gzFile gz = gzopen(file_.c_str(), "wb9");
    ASSERT_NE(gz, nullptr);
    Bytes content = customContent();
    gzwrite(gz, content.data(), static_cast<unsigned>(content.size()));
    // Closing writes out the rest of the data and the trailer, so it has to come before the file
    // is read back.
    gzclose(gz);
  }
  Bytes packed = readFileBytes(file_);
  // A gzip file ends with four bytes of CRC and four of length. Without the length the content
  // itself is still complete, down to entry 10 with 500 + 10 = 510.
  packed.resize(packed.size() - 4);  // the stored length is missing
  writeFileBytes(file_, packed);
  HighscoreTable table;
  loadHighscores(file_, table);
  EXPECT_STREQ(table.entries[9].name, "Name9");
  EXPECT_EQ(table.entries[10].score, 510);
}

TEST_F(HighscoreTest, DamagedOrForeignFilesGiveTheDefaults) {
  HighscoreTable custom;
  loadHighscores(file_, custom);  // no file: defaults
  EXPECT_STREQ(custom.entries[0].name, "Vorquendalithsar");
  EXPECT_EQ(custom.entries[0].score, 10000);

  Bytes content = customContent();
  writeFileBytes(file_, content);
  std::string packedPath = dir_ + "/packed";
  {
    gzFile gz = gzopen(packedPath.c_str(), "wb9");
    gzwrite(gz, content.data(), static_cast<unsigned>(content.size()));
    gzclose(gz);
  }
  Bytes packed = readFileBytes(packedPath);

  struct Case {
    const char* what;
    Bytes data;
  };
  std::vector<Case> cases;
  Bytes badCheck = packed;
  // The CRC takes the bytes from size - 8 to size - 5, so this changes one inside it and leaves
  // the length alone.
  badCheck[badCheck.size() - 6] ^= 0x40;  // the CRC of the content
  cases.push_back({"wrong check value", badCheck});
  Bytes badData = packed;
  badData[packed.size() / 2] ^= 0xff;
  cases.push_back({"damaged compressed data", badData});
  Bytes otherHeader = content;
  // The header is compared with regard to case: a small v is enough to reject the file.
  otherHeader[0] = 'v';
  cases.push_back({"other header", otherHeader});
  Bytes unterminated = content;
  // Fills all 128 bytes of the header, so a reader looking for its end would run into the first
  // name.
  std::memset(unterminated.data(), 'V', 128);
  cases.push_back({"header without terminator", unterminated});
  cases.push_back({"header cut short", Bytes(content.begin(), content.begin() + 100)});
  cases.push_back({"empty", {}});

  for (const Case& c : cases) {
    writeFileBytes(file_, c.data);
    HighscoreTable table;
    loadHighscores(file_, table);
    for (int i = 0; i < kHighscoreEntries; ++i) {
      EXPECT_STREQ(table.entries[i].name, "Vorquendalithsar") << c.what << " entry " << i;
      // Entry 3, for example, is 10000 - 3000 = 7000; entry 10 is 0. Nothing of a rejected file
      // may remain in the table.
      EXPECT_EQ(table.entries[i].score, i < 10 ? 10000 - 1000 * i : 0) << c.what;
    }
  }
}

TEST_F(HighscoreTest, NameWithoutTerminatorIsCutInsideItsRecord) {
  Bytes content = customContent();
  // The record of entry 2 runs from 384 to 511. Without an end mark it must be cut to 127
  // characters and not run on into Name3.
  std::memset(&content[128 + 2 * 128], 'x', 128);
  writeFileBytes(file_, content);
  HighscoreTable table;
  loadHighscores(file_, table);
  EXPECT_EQ(std::string(table.entries[2].name), std::string(127, 'x'));
  EXPECT_STREQ(table.entries[3].name, "Name3");
}

TEST_F(HighscoreTest, FileThatCannotBeWrittenIsPassedOverSilently) {
  file_ = dir_ + "/no such folder/High.dat";
  scorePlanet(0, "Winner", 1, 95.0);
  // Closes with OK, so a write is tried and fails on the absent folder.
  show();
  EXPECT_TRUE(host_.messages.empty());
  EXPECT_FALSE(fs::exists(file_));
}

// ---------------------------------------------------------------------------------------------

using ScoreTest = GameTest;

TEST_F(ScoreTest, FightersAreDividedOnceAndDestroyersNot) {
  roundNumber = 3;
  SectorView& v = Galaxy[sectorNumber(4, 5, 6)][0];
  v.owner = 2;
  v.production = 20.7;
  v.techLevel = 2.5;  // planet: trunc(51.75) = 51
  // Index 3 counts for slot 2, since its 720 and 80 are part of the expected 193.
  Fleet& own = v.fleets[3];
  own.fighters = 18;   // 18 x 1.0 x 40 = 720
  own.destroyers = 2;  // 2 x 1.0 x 40 = 80
  own.techLevel = 1.0;
  own.combatRate = 40;
  FleetSlot& flying = TransitTable[sectorNumber(4, 5, 6)][9];
  flying.owner = 2;
  flying.fighters = 30;   // 30 x 1.5 x 40 = 1800
  flying.destroyers = 1;  // 1 x 1.5 x 40 = 60
  flying.techLevel = 1.5;
  flying.combatRate = 40;
  FleetSlot& foreign = TransitTable[sectorNumber(4, 5, 6)][10];
  // The copy brings the owner along, so the owner has to be set after it.
  foreign = flying;
  foreign.owner = 1;
  // (720 + 1800) / 1000 = 2; destroyers 80 + 60; planet 51: total 193
  EXPECT_EQ(slotScore(2), 193 * 40000 / 9);
  // The fighters are summed before the division: 2520 / 1000 = 2 for slot 2, where dividing each
  // fleet alone would give 0 + 1. Slot 1 has 1 + 60 = 61 points.
  EXPECT_EQ(slotScore(1), (1800 / 1000 + 60) * 40000 / 9);
}

TEST_F(ScoreTest, OnlySectorsWithinTheExtentsCount) {
  roundNumber = 1;
  Galaxy[sectorNumber(1, 1, 1)][0].owner = 0;
  Galaxy[sectorNumber(1, 1, 1)][0].production = 3.0;
  Galaxy[sectorNumber(1, 1, 1)][0].techLevel = 1.0;
  Galaxy[sectorNumber(1, 1, 0)][0].owner = 0;
  Galaxy[sectorNumber(1, 1, 0)][0].production = 1.0;
  Galaxy[sectorNumber(1, 1, 0)][0].techLevel = 1.0;
  // Round 1 divides by 1, so the score is the points 3 + 1 times 40000.
  EXPECT_EQ(slotScore(0), 4 * 40000);
  // Leaves only the layer z = 0, so the planet at (1, 1, 1) with its 3 points drops out.
  maxZ = 0;
  EXPECT_EQ(slotScore(0), 1 * 40000);
}

TEST_F(ScoreTest, LargeScoresKeepTheirLowThirtyTwoBits) {
  roundNumber = 1;
  SectorView& v = Galaxy[7][0];
  v.owner = 0;
  v.production = 1e9;
  v.techLevel = 2.0;  // 2,000,000,000 points
  // The product is 80,000,000,000,000, far beyond 32 bits, so the multiplication has to be done in
  // int64_t.
  const int64_t full = int64_t{2000000000} * 40000;
  EXPECT_EQ(slotScore(0), static_cast<int32_t>(static_cast<uint32_t>(full)));
  roundNumber = 1000;
  // Divided by 1000² this gives 80,000,000. The division must therefore work on the full product,
  // before it is cut to 32 bits.
  EXPECT_EQ(slotScore(0), 80000000);
}

// ---------------------------------------------------------------------------------------------

class HighscoreHandOffTest : public HighscoreTest {
 protected:
  void SetUp() override {
    HighscoreTest::SetUp();
    char buf[4096];
    ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
    // Kept before chdir, as TearDown needs the way back.
    oldDir_ = buf;
    ASSERT_EQ(chdir(dir_.c_str()), 0);  // High.dat lives in the working directory
  }
  void TearDown() override {
    // Leaves the temporary folder before the fixture, and folder_ with it, is destroyed.
    EXPECT_EQ(chdir(oldDir_.c_str()), 0);
    HighscoreTest::TearDown();
  }
  std::string oldDir_;
};

TEST_F(HighscoreHandOffTest, ShownOnceAfterAFinishedGameWithAHuman) {
  scorePlanet(0, "Winner", 5, 95.0);
  Session.gameRunning = 0;
  EXPECT_TRUE(highscoresDue());
  host_.onNextDialog([](Dialog& d, ScriptedHost& h) { h.click(d, kIdOk); });
  showHighscoresAfterGame();
  // Setting roundNumber to 0 is what stops a second showing: highscoresDue is false for round 0.
  EXPECT_EQ(roundNumber, 0);
  EXPECT_EQ(host_.dialogsRun.size(), 1u);
  EXPECT_TRUE(fs::exists(dir_ + "/High.dat"));
  showHighscoresAfterGame();  // the next frame shows nothing
  EXPECT_EQ(host_.dialogsRun.size(), 1u);
}

TEST_F(HighscoreHandOffTest, NotShownWhileRunningWithoutHumansOrBeforeAGame) {
  scorePlanet(0, "Winner", 5, 95.0);
  // The three conditions are broken one at a time, each put right before the next, so each refusal
  // has a single cause.
  Session.gameRunning = 1;
  EXPECT_FALSE(highscoresDue());
  Session.gameRunning = 0;
  PlayerType[0] = kBlade;
  EXPECT_FALSE(highscoresDue());
  PlayerType[0] = kHumanPlayer;
  roundNumber = 0;
  EXPECT_FALSE(highscoresDue());
  showHighscoresAfterGame();
  EXPECT_TRUE(host_.dialogsRun.empty());
}

// A FIFO named High.dat gives the default table at once instead of freezing the game.
TEST_F(HighscoreTest, AFifoGivesTheDefaultTableAtOnce) {
  // Opening a FIFO for reading normally waits for a writer, and none comes here.
  ASSERT_TRUE(makeFifo(file_));
  HighscoreTable defaults;
  setDefaultHighscores(defaults);
  EXPECT_TRUE(finishesWithin(5, [&] {
    HighscoreTable table;
    // A value unlike the default of 10000, so a load that returns without filling the table is
    // noticed.
    table.entries[0].score = 12345;
    loadHighscores(file_, table);
    for (int i = 0; i < kHighscoreEntries; ++i)
      if (table.entries[i].score != defaults.entries[i].score ||
          std::strcmp(table.entries[i].name, defaults.entries[i].name) != 0)
        return false;
    return true;
  }));
}

// Two games ending together, each entering its winner after both read the file: both entries
// are kept, in every one of 50 trials.
TEST_F(HighscoreTest, TwoGamesEnteringTogetherKeepBothEntries) {
  constexpr int kTrials = 50;
  const char* names[] = {"First", "Second"};
  const int32_t scores[] = {9500, 8500};
  for (int trial = 0; trial < kTrials; ++trial) {
    // Each trial starts without a file, and so from the default table.
    fs::remove(file_);
    // Each child reports on ready that it has read the table; the parent releases both through go.
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
      children[c] = ::fork();
      // Ends a child whose go byte never comes. The child holds its own copy of go[1], so the read
      // would never see the end of the pipe.
      if (children[c] == 0) {
        ::alarm(20);
        // The child has to leave through _exit, or it would carry on with the loop and the checks
        // as a second parent. Status 2 stands for a failed pipe, 1 for a failed merge.
        HighscoreTable table;
        loadHighscores(file_, table);
        enterHighscore(table, names[c], scores[c]);
        char byte = 1;
        // Both have read the table before either writes.
        if (::write(ready[1], &byte, 1) != 1 || ::read(go[0], &byte, 1) != 1) ::_exit(2);
        ::_exit(mergeHighscores(file_, table) ? 0 : 1);
      }
    }
    ::close(ready[1]);
    ::close(go[0]);
    char bytes[2];
    // Two reads of one byte each, since a single read of two could return after the first child
    // alone. With ready[1] closed here, a child that dies gives end of file instead of an endless
    // wait.
    EXPECT_EQ(::read(ready[0], bytes, 1) + ::read(ready[0], bytes + 1, 1), 2);
    // One byte for each child.
    EXPECT_EQ(::write(go[1], "gg", 2), 2);
    ::close(ready[0]);
    ::close(go[1]);
    for (pid_t child : children) {
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "trial " << trial;
    }
    HighscoreTable back;
    loadHighscores(file_, back);
    // Each child's table lacks the other's entry, so writing it over the file would lose one. The
    // merged order is 10000, 9500, 9000, 8500, 8000.
    ASSERT_STREQ(back.entries[1].name, "First") << "trial " << trial;
    EXPECT_EQ(back.entries[1].score, 9500);
    ASSERT_STREQ(back.entries[3].name, "Second") << "trial " << trial;
    EXPECT_EQ(back.entries[3].score, 8500);
    // The default right below Second shows that neither entry went in twice.
    EXPECT_EQ(back.entries[4].score, 8000);
  }
}

// A game that the round limit ended offers the highscores, and ranks and scores the slots
// still in play as a victory's end does.
TEST_F(HighscoreTest, TheRoundLimitsEndScoresTheSlotsStillInPlay) {
  scorePlanet(0, "Human", 1, 50.0);
  scorePlanet(1, "Computer", 2, 95.0);
  scorePlanet(3, "Gone", 3, 99.0);
  PlayerType[3] = kNoPlayer;
  Session.gameRunning = 1;
  RoundLimit = 19;
  ASSERT_TRUE(endAtRoundLimit());  // roundNumber 20: the step after round 19
  // gameRunning was 1 before, and highscoresDue refuses a running game, so this also shows that
  // endAtRoundLimit has ended it.
  EXPECT_TRUE(highscoresDue());
  const std::vector<Row> rows = show();
  // Gives -1 for a name not shown, which the ASSERT_GE below catches before the row is used as an
  // index.
  auto rowOf = [&rows](const std::string& name) {
    for (size_t r = 0; r < rows.size(); ++r)
      if (rows[r].name == name) return static_cast<int>(r);
    return -1;
  };
  const int computer = rowOf("Computer"), human = rowOf("Human");
  ASSERT_GE(computer, 0);
  ASSERT_GT(human, computer) << "ranked by score";
  EXPECT_EQ(rows[computer].score, "9500");  // 95 x 40000 / 20²
  EXPECT_EQ(rows[human].score, "5000");
  for (const Row& row : rows) EXPECT_NE(row.name, "Gone");
}

}  // namespace
