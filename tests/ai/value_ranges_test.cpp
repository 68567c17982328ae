// Every save a real game makes loads, and a game whose values sit at the ends of their ranges
// plays on without an overflow and without leaving them.
#include "state/value_ranges.h"

#include <cstdlib>
#include <vector>

#include "ai/headless_game.h"
#include "state/invariants.h"
#include "state/saved_game.h"
#include "state/transit_index.h"
#include "state/view_changes.h"
#include "support/game_fixture.h"
#include "support/temp_folder.h"

namespace {

class ValueRangesTest : public GameTest {};

// Serializes the live global state into memory and runs the load check on those bytes, so no file
// is involved. The buffer is static: it is allocated once and overwritten by the next call.
SavedGameVerdict checkRunningGame() {
  static std::vector<uint8_t> content(kSavedGameSize);
  serializeGame(content.data());
  return validateSavedGame(content.data(), content.size());
}

// One game setup. The options are filled by position in the order given below; an empty {} leaves
// them at the type's defaults.
struct Lineup {
  const char* name;
  uint8_t players[kConfigurableSlots];
  GameOptions options;  // simple, 2-D, neutral ships, fog, wrecks, aliens, revolts
  int rounds;
};

// Real games at several rounds: the saves load, up to the end of the game.
TEST_F(ValueRangesTest, SavesOfRealGamesLoadAtEveryRound) {
  const Lineup lineups[] = {
      {"four personalities", {kBlade, kDoraperem, kAzrael, kRoderick}, {}, 300},
      {"fog, aliens, revolts",
       {kAzrael, kRoderick, kBinaryPlayer, kBlade},
       {0, 0, 0, 1, 1, 1, 1},
       300},
      {"flat map, neutral ships",
       {kRoderick, kAzrael, kNoPlayer, kDoraperem},
       {0, 1, 1, 0, 0, 0, 0},
       300},
      {"simple rules", {kBinaryPlayer, kBlade, kAzrael, kNoPlayer}, {1, 0, 0, 0, 0, 1, 0}, 300},
      // Idle empires grow without a fight for the whole game.
      {"idle empires", {kHumanPlayer, kHumanPlayer, kNoPlayer, kHumanPlayer}, {}, 1500},
  };
  // Each lineup starts from its own seed, 4100 for the first and 4104 for the fifth, so its game
  // does not depend on how many random numbers the games before it drew.
  unsigned seed = 4100;
  for (const Lineup& l : lineups) {
    HeadlessSettings s;
    for (int p = 0; p < kConfigurableSlots; ++p) s.personalities[p] = l.players[p];
    s.options = l.options;
    s.roundLimit = l.rounds;
    std::srand(seed++);
    int checked = 0;
    const HeadlessResult r = playHeadlessGame(s, [&] {
      // The hook first runs with round 2, so the samples fall on rounds 11, 21, 31 and so on.
      if (roundNumber % 10 != 1) return;
      const SavedGameVerdict v = checkRunningGame();
      ++checked;
      // A failing ASSERT inside the lambda leaves only this call of the hook. The game plays on
      // and later samples are still checked.
      ASSERT_EQ(v.check, SavedGameCheck::kOk)
          << l.name << ", round " << roundNumber << ": " << v.problem;
    });
    ASSERT_FALSE(r.violation.found) << l.name << ": " << r.violation.rule;
    // A game can end between two sampled rounds, so its last state gets a check of its own.
    const SavedGameVerdict end = checkRunningGame();
    EXPECT_EQ(end.check, SavedGameCheck::kOk) << l.name << " at its end: " << end.problem;
    // More than two samples means the game reached at least round 31; a game that stopped early
    // would otherwise pass with hardly anything checked.
    EXPECT_GT(checked, 2) << l.name;
  }
}

TEST_F(ValueRangesTest, ARealSaveFileLoadsBack) {
  HeadlessSettings s;
  s.options.unknownTeritory = 1;
  s.options.alienAttacks = 1;
  s.roundLimit = 60;
  std::srand(77);
  ASSERT_FALSE(playHeadlessGame(s).violation.found);
  std::vector<uint8_t> saved(kSavedGameSize), loaded(kSavedGameSize);
  serializeGame(saved.data());
  TempFolder folder;
  ASSERT_TRUE(writeSavedGame(folder.path("real.gam")));
  // Wiping the state between writing and loading means that equal bytes below can only have come
  // from the file.
  resetGameState();
  ASSERT_EQ(loadSavedGame(folder.path("real.gam")).outcome, LoadOutcome::kLoaded);
  serializeGame(loaded.data());
  EXPECT_TRUE(saved == loaded);
}

// Pushes every growing value of a running game to the end of its range.
void pushToTheLimits(bool low) {
  for (int s = 0; s < kSectorCount; ++s) {
    SectorView& v = Galaxy[s][0];
    for (Fleet& f : v.fleets)
      if (f.fighters > 0 || f.owner >= 0 || v.hasPlanet) {
        f.fighters = kMaxShipCount;
        f.destroyers = kMaxShipCount;
        f.techLevel = kMaxTechLevel;
      }
    if (!v.hasPlanet) continue;
    v.techLevel = low ? 1.0 : kMaxTechLevel;
    v.production = low ? -kMaxProduction : kMaxProduction;
    v.defenses = kMaxDefenses;
    v.morale = low ? -kMaxMorale : kMaxMorale;
    v.destroyerProgress = 99;
    v.plan = ProductionPlan{
        {0, 0, 0, 0}, {kCatDestroyers, kCatShips, kCatDefenses, kCatTechLevel, kCatProduction}, 0};
    Galaxy[s][1] = v;
    for (int p = 0; p < kPlayerSlots; ++p) {
      Intel[s][p] = v;
      Intel[s][p].fleets[p + 1].fighters = low ? -kMaxShipCount : kMaxShipCount;
    }
  }
  // Fleets in flight at the limits, arriving everywhere next round.
  for (int s = 0; s < kSectorCount; ++s)
    if (Galaxy[s][0].hasPlanet)
      for (int i = 0; i < 3; ++i)
        TransitTable[s][i] = Fleet{kMaxShipCount,          kMaxShipCount,
                                   kMaxCombatRate,         {},
                                   kMaxTechLevel,          1,
                                   static_cast<int8_t>(i), {}};
  // Written like a load writes the tables: the caches beside them start over.
  rebuildTransitIndex();
  forgetViewChanges();
  Alliance[0] = AllianceRecord{2, kMaxAllianceShare, kMaxAllianceShare};
  Alliance[1] = AllianceRecord{1, kMaxAllianceShare, kMaxAllianceShare};
  roundNumber = kMaxRound - 1;
}

// The step of a round from values at the ends of their ranges: nothing overflows (the
// sanitizer build watches every sum) and every value stays in its range.
TEST_F(ValueRangesTest, GamesAtTheLimitsStayWithinThem) {
  const Lineup lineups[] = {
      {"every option", {kBlade, kDoraperem, kAzrael, kRoderick}, {0, 0, 1, 1, 1, 1, 1}, 2},
      {"simple rules", {kRoderick, kAzrael, kBinaryPlayer, kBlade}, {1, 0, 1, 0, 0, 1, 1}, 2},
  };
  for (const Lineup& l : lineups)
    for (bool low : {false, true}) {
      HeadlessSettings s;
      for (int p = 0; p < kConfigurableSlots; ++p) s.personalities[p] = l.players[p];
      s.options = l.options;
      std::srand(5);
      setUpHeadlessGame(s);
      pushToTheLimits(low);
      // The pushed state has to be valid before a round is played; otherwise a failure further
      // down could not be blamed on the round's own arithmetic.
      const SavedGameVerdict start = checkRunningGame();
      ASSERT_EQ(start.check, SavedGameCheck::kOk) << l.name << ": " << start.problem;
      for (int round = 0; round < 3 && Session.gameRunning; ++round) {
        const InvariantViolation v = playHeadlessRound();
        ASSERT_FALSE(v.found) << l.name << (low ? ", low" : ", high") << ": round " << v.round
                              << ", sector " << v.sector << ": " << v.rule;
      }
      EXPECT_EQ(roundNumber, kMaxRound) << "the round number stops at its limit";
      const SavedGameVerdict end = checkRunningGame();
      EXPECT_EQ(end.check, SavedGameCheck::kOk) << l.name << ": " << end.problem;
    }
}

TEST_F(ValueRangesTest, AdditionsStopAtTheLimits) {
  EXPECT_EQ(addShips(kMaxShipCount - 5, 5), kMaxShipCount);
  // One past the limit gives the limit, as does INT32_MAX below, where a plain 32-bit sum would
  // already overflow.
  EXPECT_EQ(addShips(kMaxShipCount - 5, 6), kMaxShipCount);
  EXPECT_EQ(addShips(kMaxShipCount, INT32_MAX), kMaxShipCount);
  EXPECT_EQ(addShips(-kMaxShipCount + 1, -1), -kMaxShipCount);
  EXPECT_EQ(addShips(-kMaxShipCount, -kMaxShipCount), -kMaxShipCount);
  EXPECT_EQ(addShips(7, -3), 4);
  EXPECT_EQ(addWithin(kMaxMorale - 1, 1, kMaxMorale), kMaxMorale);
  // INT32_MIN - 1 does not fit in 32 bits, so the sum must be formed wider or checked first; the
  // result is the lower limit, not a wrapped positive number.
  EXPECT_EQ(addWithin(INT32_MIN, -1, kMaxMorale), -kMaxMorale);
  EXPECT_DOUBLE_EQ(addWithin(kMaxTechLevel - 0.5, 1.0, kMaxTechLevel), kMaxTechLevel);
  EXPECT_DOUBLE_EQ(addWithin(2.25, 0.5, kMaxTechLevel), 2.75);
  // The plain sum would be 5 below the lower limit, so the limit itself comes back.
  EXPECT_DOUBLE_EQ(addWithin(-kMaxProduction + 1, -6.0, kMaxProduction), -kMaxProduction);
}

}  // namespace
