/*
 * Pins down the ground rules of the game state: the byte sizes of its tables, what a reset
 * restores, and what the small helpers return for input outside their range. Most tests write
 * straight into the global tables and then call the helper that reads them. The overrun handler of
 * the scripted random numbers is shared too, so a test that swaps it in this process has to put it
 * back.
 */
#include <cstring>
#include <stdexcept>

#include "support/game_fixture.h"

using LayoutTest = GameTest;

TEST_F(LayoutTest, TablesHaveTheirSavedSizes) {
  EXPECT_EQ(sizeof Galaxy, 2208000u);
  EXPECT_EQ(sizeof Intel, 2208000u);
  EXPECT_EQ(sizeof TransitTable, 4800000u);
  EXPECT_EQ(sizeof EventQueue, 308224u);
  EXPECT_EQ(sizeof PlayerNames, 252u);
  EXPECT_EQ(sizeof Alliance, 18u);
  EXPECT_EQ(sizeof defaultPlans, 60u);
}

TEST_F(LayoutTest, ResetGivesStartUpSession) {
  // Each field is first moved off its start value where a check follows, or the check would prove
  // nothing about the reset.
  Galaxy[5][0].owner = 3;
  EventDisplay.busy = 1;
  EventDisplay.nextIndex = 12;
  copyText(EventDisplay.lastText, "shown");
  AllianceEnded[2][0] = 1;
  Alliance[1].partner = 3;
  resetGameState();
  EXPECT_EQ(EventDisplay.busy, 0);
  EXPECT_EQ(EventDisplay.nextIndex, 0);
  EXPECT_STREQ(EventDisplay.lastText, "");
  EXPECT_EQ(AllianceEnded[2][0], 0);
  EXPECT_EQ(Alliance[1].partner, 0);
  EXPECT_EQ(Galaxy[5][0].owner, 0);
  EXPECT_EQ(Session.gameRunning, 0);
  EXPECT_STREQ(Session.PlanetNameTable[0], "Dirt");
  EXPECT_STREQ(Session.PlanetNameTable[40], "Tatooine");
}

TEST_F(LayoutTest, OptionFlagsPackAndUnpack) {
  // With true the bits replace the whole set, so the second call clears what 0x7F had switched on
  // beyond its two flags.
  unpackOptionFlags(0x7F, true);
  EXPECT_EQ(packOptionFlags(), 0x7F);
  unpackOptionFlags(kFlagPlain2DMap | kFlagAlienAttacks, true);
  EXPECT_EQ(Options.plain2DMap, 1);
  EXPECT_EQ(Options.alienAttacks, 1);
  EXPECT_EQ(Options.simpleRules, 0);
  unpackOptionFlags(kFlagSimpleRules, false);  // set bits only: others stay
  EXPECT_EQ(packOptionFlags(), kFlagPlain2DMap | kFlagAlienAttacks | kFlagSimpleRules);
}

TEST_F(LayoutTest, TruncationSaturatesAndIgnoresNaN) {
  // The fraction is cut towards zero, so -2.9 gives -2. A plain cast of 1e30 or NaN to int32_t is
  // undefined in C++, hence the fixed results.
  struct Case {
    double in;
    int32_t out;
  } cases[] = {{2.9, 2}, {-2.9, -2}, {1e30, INT32_MAX}, {-1e30, INT32_MIN}, {-0.5, 0}};
  for (const Case& c : cases) EXPECT_EQ(truncToInt(c.in), c.out) << c.in;
  EXPECT_EQ(truncToInt(__builtin_nan("")), 0);
  EXPECT_EQ(truncToInt(__builtin_inf()), INT32_MAX);
}

TEST_F(LayoutTest, AllyOfRejectsBytesOutsideTheTable) {
  // partner holds the ally's slot plus 1, with 0 for none: 2 means slot 1, while 7 and -5 name no
  // slot and give -1.
  Alliance[0].partner = 2;
  Alliance[1].partner = 0;
  Alliance[2].partner = 7;
  Alliance[3].partner = -5;
  EXPECT_EQ(allyOf(0), 1);
  EXPECT_EQ(allyOf(1), -1);
  EXPECT_EQ(allyOf(2), -1);
  EXPECT_EQ(allyOf(3), -1);
  EXPECT_EQ(allyOf(-1), -1);
  EXPECT_EQ(allyOf(6), -1);
}

TEST_F(LayoutTest, CopyTextCutsAndTerminates) {
  // Room for 4 characters and the NUL, so "abcdefgh" is cut to "abcd".
  char small[5];
  copyText(small, "abcdefgh");
  EXPECT_STREQ(small, "abcd");
  copyText(small, nullptr);
  EXPECT_STREQ(small, "");
}

namespace {
int lastOverrun = 0;
void recordOverrun(int drawNumber) {
  lastOverrun = drawNumber;
}
}  // namespace

TEST_F(LayoutTest, ScriptedRandomReturnsScriptThenCountsOverruns) {
  GameRandOverrunHandler previous = setGameRandOverrunHandler(recordOverrun);
  scriptGameRand({5, 7});
  EXPECT_EQ(gameRand(), 5);
  EXPECT_EQ(gameRand(), 7);
  EXPECT_EQ(gameRandRemaining(), 0);
  EXPECT_EQ(gameRandOverruns(), 0);
  EXPECT_EQ(lastOverrun, 0);
  // The third draw from a script of two: it yields 0, and the handler is told 3, as draws count
  // from 1.
  EXPECT_EQ(gameRand(), 0);
  EXPECT_EQ(gameRandOverruns(), 1);
  EXPECT_EQ(lastOverrun, 3);
  EXPECT_EQ(gameRandDrawCount(), 3);
  // ExhaustedScriptStopsAtOnce relies on the handler that throws, so it has to be back.
  setGameRandOverrunHandler(previous);
}

// An exhausted script stops the program by default, and fails the running test at once in
// the test programs, instead of handing out zeros that can keep a loop going for ever.
TEST_F(LayoutTest, ExhaustedScriptStopsAtOnce) {
  scriptGameRand({4});
  EXPECT_EQ(gameRand(), 4);
  EXPECT_THROW(gameRand(), std::logic_error);
  // The block runs in a child process, so its null handler and empty script do not reach later
  // tests.
  EXPECT_DEATH(
      {
        setGameRandOverrunHandler(nullptr);
        scriptGameRand({});
        gameRand();
      },
      "past the end of the scripted draws");
}

TEST_F(LayoutTest, PlayerNameShowsNeutralForNonSlotsAndNothingForAnUnendedName) {
  // A slot's name stands at twice its number: owner 1 reads entry 2, owner 2 reads entry 4.
  copyText(PlayerNames[2], "Anna");
  std::memset(PlayerNames[4], 'x', kNameSize);  // slot 2's name without its NUL
  struct Case {
    int owner;
    const char* shown;
  } cases[] = {{1, "Anna"}, {2, ""}, {-1, "Neutral"}, {-2, "Neutral"}, {6, "Neutral"}};
  for (const Case& c : cases) EXPECT_STREQ(playerName(c.owner), c.shown) << c.owner;
}
