/*
 * Fights scripted battles with the game's log attached as the battle sink and checks which records
 * are kept, which players may see them and what is dropped when space runs out. The log is then
 * written beside a saved game and read back, both intact and damaged. GameBattles is global, so
 * the fixture clears it before and after each test. Loading replaces its contents: in the failing
 * cases here it ends up empty, whatever it held before.
 */
#include "rules/battle_log.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "ai/headless_game.h"
#include "state/saved_game.h"
#include "support/battle_fixture.h"
#include "support/case_names.h"
#include "support/temp_folder.h"

namespace {

class BattleLogTest : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    clearBattleLog();
    setBattleSink(&gameBattleLogSink());
  }
  void TearDown() override {
    setBattleSink(nullptr);
    clearBattleLog();
    BattleFixture::TearDown();
  }
  // Two slots fight in deep space whose level no wreck can teach: one initiative draw each
  // per round, then the lower slot attacks the other and back, every hit roll missing.
  void deepSpaceBattle(int slotA, int slotB) {
    sector().techLevel = 1.0;
    // Sides are numbered slot + 1, and side 0 is not used here.
    side(slotA + 1, 10, 0, 1.0, 10);
    side(slotB + 1, 10, 0, 1.0, 10);
    settle();
    Draws d;
    for (int round = 0; round < 2; ++round) d.add(9).add(0).hits(kMiss).hits(kMiss);
    fight(d);
  }
  // A small record of round `round`: two sides of one fighter.
  static BattleRecord recordOf(int32_t round) {
    // Sides 1 and 2 stand for slots 0 and 1. With the mask and the fog flag left at their
    // defaults, slot 0 knows the battle.
    BattleRecord r;
    r.round = round;
    r.enemies = 1;
    r.sides[1].fighters = 1;
    r.sides[2].fighters = 1;
    return r;
  }
};

TEST_F(BattleLogTest, WithTheFogAPlayerKnowsOnlyTheBattlesOfItsReports) {
  Options.unknownTeritory = 1;
  deepSpaceBattle(1, 2);
  ASSERT_EQ(GameBattles.records.size(), 1u);
  // Bits 1 and 2 are the two fighting slots; slots 0 and 3 find nothing below.
  EXPECT_EQ(GameBattles.records[0].mask, 0b110);
  EXPECT_TRUE(battlesKnownTo(GameBattles, 0).empty());
  EXPECT_EQ(battlesKnownTo(GameBattles, 1).size(), 1u);
  EXPECT_EQ(battlesKnownTo(GameBattles, 2).size(), 1u);
  EXPECT_TRUE(battlesKnownTo(GameBattles, 3).empty());
}

TEST_F(BattleLogTest, WithoutTheFogEveryPlayerKnowsEveryBattle) {
  deepSpaceBattle(1, 2);
  ASSERT_EQ(GameBattles.records.size(), 1u);
  for (int p = 0; p < kConfigurableSlots; ++p) EXPECT_EQ(battlesKnownTo(GameBattles, p).size(), 1u);
}

TEST_F(BattleLogTest, ABattleOfTheAliensAndTheRobotsAloneIsNotKept) {
  Options.unknownTeritory = 1;
  deepSpaceBattle(kAlienSlot, kRobotSlot);
  EXPECT_TRUE(GameBattles.records.empty());
}

TEST_F(BattleLogTest, TheNewestComesFirst) {
  for (int32_t round : {3, 4, 5}) keepBattle(GameBattles, recordOf(round));
  // The log itself keeps the oldest record at the front, so the list of known battles runs the
  // other way.
  const auto known = battlesKnownTo(GameBattles, 0);
  ASSERT_EQ(known.size(), 3u);
  EXPECT_EQ(known[0]->round, 5);
  EXPECT_EQ(known[2]->round, 3);
}

TEST_F(BattleLogTest, TheOldestRoundsAreDroppedFirst) {
  // The rounds used below have one digit, so their records have equal text lengths and the limits
  // can be given in whole records.
  const size_t one = formatBattleRecord(recordOf(1)).size();
  BattleLog log;
  // Two battles in each of rounds 1..4; room for five battles.
  for (int32_t round = 1; round <= 4; ++round)
    for (int i = 0; i < 2; ++i) keepBattle(log, recordOf(round), 5 * one);
  // The second battle of round 3 is the sixth record, one too many, so both of round 1 go and four
  // stay. Round 4 repeats this: five fit, the sixth drops round 2.
  ASSERT_EQ(log.records.size(), 4u);  // rounds 1 and 2 went whole
  EXPECT_EQ(log.records.front().round, 3);
  EXPECT_EQ(log.bytes, 4 * one);
  // A bound on the step onto the size keeps everything.
  BattleLog exact;
  for (int32_t round = 1; round <= 3; ++round) keepBattle(exact, recordOf(round), 3 * one);
  EXPECT_EQ(exact.records.size(), 3u);
  // A newest round too large by itself keeps its newest battles.
  BattleLog big;
  // There is no older round to give up, so single battles of round 7 go until two remain.
  for (int i = 0; i < 4; ++i) keepBattle(big, recordOf(7), 2 * one);
  EXPECT_EQ(big.records.size(), 2u);
}

TEST_F(BattleLogTest, AFoggedGameOfFourPlayersOver300RoundsStaysUnder2MB) {
  HeadlessSettings settings;
  const uint8_t four[] = {kBlade, kDoraperem, kAzrael, kRoderick};
  std::memcpy(settings.personalities, four, sizeof four);
  settings.options.unknownTeritory = 1;
  settings.roundLimit = 300;
  settings.checkInvariants = false;
  std::srand(4);  // a game that has no winner after 300 rounds
  EXPECT_EQ(playHeadlessGame(settings).rounds, 300);
  // More than one battle per round on average, so the size limits below are tested on a log of
  // real length.
  EXPECT_GT(GameBattles.records.size(), 300u);
  const std::string text = formatBattleLog(GameBattles);
  EXPECT_LT(text.size(), size_t{2} << 20);
  EXPECT_LE(GameBattles.bytes, kMaxBattleLogBytes);
}

TEST_F(BattleLogTest, TheFileReadsBackAsTheSameLog) {
  TempFolder folder;
  Options.unknownTeritory = 1;
  deepSpaceBattle(0, 2);
  keepBattle(GameBattles, recordOf(9));
  const BattleLog written = GameBattles;
  const std::string game = folder.path("war.gam");
  ASSERT_TRUE(writeSavedGameWith(game, {battleLogSidecarFor(game)}).sidecars);
  EXPECT_TRUE(std::filesystem::exists(folder.path("war.gam.battles")));
  clearBattleLog();
  std::string problem;
  const LoadResult loaded = loadSavedGame(game);
  ASSERT_EQ(loaded.outcome, LoadOutcome::kLoaded);
  ASSERT_EQ(loadBattleLogFor(game, loaded.tie, &problem), BattleLogLoad::kLoaded) << problem;
  ASSERT_EQ(GameBattles.records.size(), written.records.size());
  for (size_t i = 0; i < written.records.size(); ++i)
    EXPECT_TRUE(GameBattles.records[i] == written.records[i]) << i;
  EXPECT_EQ(GameBattles.sizes, written.sizes);
  EXPECT_EQ(GameBattles.bytes, written.bytes);

  // Beside another save of the same name the battles are set aside, not loaded.
  ++roundNumber;
  // This save is written without its battles, so the older battle file stays beside it. The
  // changed round makes the save a different one, and its tie no longer matches that file.
  ASSERT_TRUE(writeSavedGame(game));
  const LoadResult other = loadSavedGame(game);
  ASSERT_EQ(other.outcome, LoadOutcome::kLoaded);
  EXPECT_EQ(loadBattleLogFor(game, other.tie, &problem), BattleLogLoad::kSetAside);
  EXPECT_TRUE(GameBattles.records.empty());
  EXPECT_TRUE(std::filesystem::exists(folder.path("war.gam.battles.bad")));
}

TEST_F(BattleLogTest, NoFileIsAnEmptyLog) {
  TempFolder folder;
  // A battle is kept first, so that the empty log below is the work of the load.
  keepBattle(GameBattles, recordOf(2));
  std::string problem;
  EXPECT_EQ(loadBattleLogFor(folder.path("none.gam"), GameTie{}, &problem),
            BattleLogLoad::kMissing);
  EXPECT_TRUE(GameBattles.records.empty());
  EXPECT_EQ(problem, "");
}

// A battle file that is damaged or hostile: refused with the reason, the log left empty.
struct BadFileCase {
  const char* name;
  std::string (*content)(const std::string& good);
  const char* problem;
};

const BadFileCase kBadFiles[] = {
    {"other_header",
     [](const std::string& g) { return "Vorquendalithsar battles 2" + g.substr(26); },
     "not a battle file"},
    {"empty", [](const std::string&) { return std::string(); }, "not a battle file"},
    {"cut_short", [](const std::string& g) { return g.substr(0, g.size() - 3); },
     "line 19 is damaged"},
    {"rounds_out_of_order",
     [](const std::string& g) {
       // The first record starts at byte 27, so a search from 30 finds the second. Its "battle 6"
       // becomes "battle 1", which may not follow round 5.
       const size_t second = g.find("battle ", 30);
       return g.substr(0, second) + g.substr(second).replace(0, 8, "battle 1");
     },
     "the battles of round 1 are out of order"},
    {"too_large", [](const std::string& g) { return g + std::string(kMaxBattleLogBytes, '\n'); },
     "the file is too large"},
    {"binary", [](const std::string& g) { return g.substr(0, 27) + std::string("\0\xff\n", 3); },
     "line 2 is damaged"},
};

class BadBattleFileTest : public BattleLogTest,
                          public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadBattleFileTest, IsRefusedAndTheLogStaysEmpty) {
  TempFolder folder;
  // These two battles supply the good text and also stay in GameBattles, so a refusal has to empty
  // the log.
  keepBattle(GameBattles, recordOf(5));
  keepBattle(GameBattles, recordOf(6));
  const std::string good = formatBattleLog(GameBattles);
  const std::string bad = GetParam().content(good);
  writeFileBytes(folder.path("g.gam.battles"), reinterpret_cast<const uint8_t*>(bad.data()),
                 bad.size());
  std::string problem;
  EXPECT_EQ(loadBattleLogFor(folder.path("g.gam"), GameTie{}, &problem), BattleLogLoad::kRefused);
  EXPECT_EQ(problem, GetParam().problem);
  EXPECT_TRUE(GameBattles.records.empty());
  EXPECT_EQ(GameBattles.bytes, 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadBattleFileTest, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return caseName(info.param.name); });

TEST_F(BattleLogTest, AFolderOrAFifoInItsPlaceIsRefused) {
  TempFolder folder;
  std::filesystem::create_directory(folder.path("d.gam.battles"));
  // Opening a FIFO for reading normally waits for a writer, and none comes here, so the load must
  // refuse it without blocking.
  ASSERT_EQ(::mkfifo(folder.path("f.gam.battles").c_str(), 0600), 0);
  for (const char* game : {"d.gam", "f.gam"}) {
    std::string problem;
    EXPECT_EQ(loadBattleLogFor(folder.path(game), GameTie{}, &problem), BattleLogLoad::kRefused)
        << game;
    EXPECT_EQ(problem, "it cannot be opened") << game;
  }
}

}  // namespace
