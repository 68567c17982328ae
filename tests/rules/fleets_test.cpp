/*
 * Launches fleets, steps them through flight and checks what arrives. launchFleet moves ships of
 * currentPlayer out of the source sector, in Galaxy and in that player's Intel copy, into a
 * TransitTable slot of the target. moveFleets then counts the slots down, merges arrivals into the
 * Galaxy fleets, lets them teach planets, and syncs garrisons with their planets. Tests either go
 * through a launch or write the slots directly with the fixture's helpers, and read the results
 * from these shared tables and EventQueue.
 */
#include "rules/fleets.h"

#include <cmath>
#include <cstring>

#include "rules/event_queue.h"
#include "state/transit_index.h"
#include "support/case_names.h"
#include "support/game_fixture.h"

namespace {

class FleetTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Event texts contain player names, so the defaults are loaded to give the string comparisons
    // fixed values.
    for (int i = 0; i < 2 * kPlayerSlots; ++i) copyText(PlayerNames[i], kDefaultPlayerNames[i]);
  }
  // Ships of slot p in sector s, the same in Galaxy and in p's Intel copy.
  static void station(int s, int p, int fighters, int destroyers, double tl, int8_t rate) {
    for (SectorView* v : {&Galaxy[s][0], &Intel[s][p]}) {
      Fleet& f = v->fleets[p + 1];
      f.fighters = fighters;
      f.destroyers = destroyers;
      f.techLevel = tl;
      f.combatRate = rate;
      f.owner = static_cast<int8_t>(p);
    }
  }
  // Entry 1 of the sector gets the same planet with its earlier tech level, which limits how far
  // arriving ships can raise it. The garrison is not filled in, so station() is called separately
  // where one is needed.
  static void planet(int s, int8_t owner, double tl, double tlBefore) {
    SectorView& v = Galaxy[s][0];
    v.hasPlanet = 1;
    copyText(v.name, "Vulcan");
    v.owner = owner;
    v.techLevel = tl;
    v.combatRate = 30;
    Galaxy[s][1] = v;
    Galaxy[s][1].techLevel = tlBefore;
  }
  // Puts a fleet in flight without a launch, so the slot has to be noted in the transit index here
  // as well. A fleet with 0 turns and one with 1 turn both arrive in the next moveFleets.
  static FleetSlot& transit(int s, int i, int8_t owner, int fighters, int destroyers, double tl,
                            int8_t rate, uint8_t turns) {
    FleetSlot& f = TransitTable[s][i];
    f.fighters = fighters;
    f.destroyers = destroyers;
    f.techLevel = tl;
    f.combatRate = rate;
    f.turnsLeft = turns;
    f.owner = owner;
    noteTransitSlot(s, i);
    return f;
  }
};

// The flight starts at (0, 0, 0), so the offsets are also the target's coordinates and have to
// stay within 0 to 9.
struct TravelCase {
  int dx, dy, dz;
  double techLevel;
  int turns;
};

class TravelTimeTest : public FleetTest, public ::testing::WithParamInterface<TravelCase> {};

TEST_P(TravelTimeTest, TurnsAreDistanceOverTechLevelRoundedUp) {
  const TravelCase& c = GetParam();
  currentPlayer = 1;
  station(0, 1, 10, 0, c.techLevel, 20);
  launchFleet(0, 0, 0, c.dx, c.dy, c.dz, 10, 0);
  const FleetSlot& slot = TransitTable[sectorNumber(c.dx, c.dy, c.dz)][0];
  EXPECT_EQ(slot.fighters, 10);
  EXPECT_EQ(slot.turnsLeft, c.turns);
}

// From corner to corner the distance is sqrt(243) = 15.6: 16 turns at level 1.0, and 15.6 / 3 =
// 5.2, so 6 turns at 3.0. The last case has level 0.0 and is flown at 1.0, which gives 4 turns and
// avoids a division by zero.
INSTANTIATE_TEST_SUITE_P(Cases, TravelTimeTest,
                         ::testing::Values(TravelCase{1, 0, 0, 1.0, 1}, TravelCase{0, 1, 0, 1.5, 1},
                                           TravelCase{1, 1, 0, 1.0, 2}, TravelCase{0, 0, 0, 1.0, 0},
                                           TravelCase{3, 0, 0, 1.5, 2}, TravelCase{2, 0, 0, 2.0, 1},
                                           TravelCase{9, 9, 9, 1.0, 16},
                                           TravelCase{9, 9, 9, 3.0, 6},
                                           TravelCase{4, 0, 0, 0.0, 4}),
                         [](const auto& info) {
                           const auto& c = info.param;
                           // The level has to be part of the name: two cases share the offsets 9,
                           // 9, 9, and GoogleTest needs unique names.
                           return caseName("d", c.dx, c.dy, c.dz, "tl", c.techLevel);
                         });

TEST_F(FleetTest, ACopyBelowTechLevelOneTravelsAtOneAndShowsOne) {
  currentPlayer = 2;
  station(0, 2, 5, 0, 0.0, 10);
  launchFleet(0, 0, 0, 0, 0, 3, 5, 0);
  EXPECT_EQ(TransitTable[3][0].turnsLeft, 3);
  EXPECT_EQ(TransitTable[3][0].techLevel, 1.0);
  EXPECT_EQ(Intel[0][2].fleets[3].techLevel, 1.0);
  EXPECT_EQ(Galaxy[0][0].fleets[3].techLevel, 0.0);  // the raise stays in Intel
}

TEST_F(FleetTest, RequestIsClampedToTheGalaxyAndTheCopyFollows) {
  currentPlayer = 0;
  station(123, 0, 40, 3, 2.0, 33);
  Intel[123][0].fleets[1].fighters = 30;  // stale copy
  Intel[123][0].fleets[1].combatRate = 44;
  Intel[123][0].fleets[1].techLevel = 2.5;
  // Of the 100 fighters asked for, the 40 in Galaxy set the limit, not the 30 in the stale copy.
  // The 2 destroyers are below the 3 available and go as requested.
  launchFleet(1, 2, 3, 1, 2, 4, 100, 2);
  const FleetSlot& slot = TransitTable[124][0];
  EXPECT_EQ(slot.fighters, 40);
  EXPECT_EQ(slot.destroyers, 2);
  EXPECT_EQ(slot.owner, 0);
  EXPECT_EQ(slot.combatRate, 44);  // rate and level come from the player's own copy
  EXPECT_EQ(slot.techLevel, 2.5);
  EXPECT_EQ(Galaxy[123][0].fleets[1].fighters, 0);
  EXPECT_EQ(Galaxy[123][0].fleets[1].destroyers, 1);
  // The copy loses the 40 ships really launched, and 30 - 40 is not stopped at zero.
  EXPECT_EQ(Intel[123][0].fleets[1].fighters, -10);
  EXPECT_EQ(Intel[123][0].fleets[1].destroyers, 1);
  EXPECT_EQ(std::memcmp(&Intel[123][0].ownerFleetCopy, &Intel[123][0].fleets[1], sizeof(Fleet)), 0);
}

TEST_F(FleetTest, TakesTheFirstFreeSlot) {
  currentPlayer = 1;
  station(0, 1, 10, 0, 1.0, 20);
  // Slots 0 and 2 are taken, so the launch has to fill the gap at 1 instead of going behind the
  // last used slot.
  transit(5, 0, 3, 1, 0, 1.0, 1, 3);
  transit(5, 2, 3, 0, 1, 1.0, 1, 3);
  launchFleet(0, 0, 0, 0, 0, 5, 4, 0);
  EXPECT_EQ(TransitTable[5][1].fighters, 4);
  EXPECT_EQ(TransitTable[5][1].owner, 1);
  EXPECT_EQ(TransitTable[5][3].fighters, 0);
}

TEST_F(FleetTest, AFullDestinationRefusesAndTakesNothing) {
  currentPlayer = 1;
  station(0, 1, 10, 2, 0.5, 20);
  for (int i = 0; i < kSlotsPerSector; ++i) transit(7, i, 0, 1, 0, 1.0, 1, 3);
  // Cleared first, so that the values found in it afterwards can only come from this launch.
  Intel[0][1].ownerFleetCopy = Fleet{};
  launchFleet(0, 0, 0, 0, 0, 7, 10, 2);
  EXPECT_EQ(Galaxy[0][0].fleets[2].fighters, 10);
  EXPECT_EQ(Galaxy[0][0].fleets[2].destroyers, 2);
  EXPECT_EQ(Intel[0][1].fleets[2].fighters, 10);
  for (int i = 0; i < kSlotsPerSector; ++i) EXPECT_EQ(TransitTable[7][i].owner, 0);
  // The player's copy is still refreshed, as after every launch.
  EXPECT_EQ(Intel[0][1].ownerFleetCopy.fighters, 10);
  // The station had level 0.5: the raise to 1.0 happens even when the launch is refused.
  EXPECT_EQ(Intel[0][1].ownerFleetCopy.techLevel, 1.0);
}

TEST_F(FleetTest, ALaunchOfNoShipsLeavesTheSlotFree) {
  currentPlayer = 3;
  station(0, 3, 0, 0, 2.0, 20);
  launchFleet(0, 0, 0, 0, 0, 2, 5, 5);
  // Owner and turns are written even for an empty launch; only the zero strength tells that the
  // slot is free.
  EXPECT_EQ(strengthOf(TransitTable[2][0]), 0);
  EXPECT_EQ(TransitTable[2][0].owner, 3);
  EXPECT_EQ(TransitTable[2][0].turnsLeft, 1);
}

TEST_F(FleetTest, NegativeRequestsTakeNothingAndAddNothing) {
  currentPlayer = 0;
  station(0, 0, 10, 2, 1.0, 20);
  // Subtracting the request unclamped would create ships: 10 - (-5) = 15 fighters.
  launchFleet(0, 0, 0, 0, 0, 1, -5, -1);
  EXPECT_EQ(Galaxy[0][0].fleets[1].fighters, 10);
  EXPECT_EQ(Galaxy[0][0].fleets[1].destroyers, 2);
  EXPECT_EQ(strengthOf(TransitTable[1][0]), 0);
  Galaxy[0][0].fleets[1].fighters = -3;  // a damaged count gives nothing either
  launchFleet(0, 0, 0, 0, 0, 1, 5, 0);
  EXPECT_EQ(Galaxy[0][0].fleets[1].fighters, -3);
  EXPECT_EQ(TransitTable[1][0].fighters, 0);
}

TEST_F(FleetTest, LaunchIgnoresBadSlotsAndCoordinates) {
  station(0, 0, 10, 0, 1.0, 20);
  // Each of the three launches breaks one precondition: first the player slot, then a target
  // coordinate, then a source coordinate.
  currentPlayer = -1;
  launchFleet(0, 0, 0, 0, 0, 1, 10, 0);
  currentPlayer = 0;
  launchFleet(0, 0, 0, 10, 0, 0, 10, 0);
  launchFleet(-1, 0, 0, 0, 0, 1, 10, 0);
  EXPECT_EQ(Galaxy[0][0].fleets[1].fighters, 10);
  EXPECT_EQ(TransitTable[1][0].fighters, 0);
}

TEST_F(FleetTest, FleetsCountDownAndArriveAtZero) {
  transit(10, 0, 2, 7, 0, 1.0, 10, 2);
  int counter = 0;
  moveFleets(counter);
  EXPECT_EQ(TransitTable[10][0].turnsLeft, 1);
  EXPECT_EQ(Galaxy[10][0].fleets[3].fighters, 0);
  moveFleets(counter);
  EXPECT_EQ(TransitTable[10][0].turnsLeft, 0);
  EXPECT_EQ(TransitTable[10][0].fighters, 0);
  EXPECT_EQ(Galaxy[10][0].fleets[3].fighters, 7);
  EXPECT_EQ(counter, 0);  // arriving onto an empty entry says nothing
}

TEST_F(FleetTest, SecondArrivalOfTheSameOwnerIsAReinforcement) {
  Options.unknownTeritory = 1;
  planet(10, 0, 1.0, 1.0);
  transit(10, 0, 2, 7, 0, 1.0, 10, 0);
  transit(10, 1, 2, 0, 1, 1.0, 10, 1);
  // The counter is the index of the next free queue entry: the message goes to entry 4 and the
  // counter moves on to 5. Slot 0 lands first on an empty entry and is silent, so only slot 1
  // reports.
  int counter = 4;
  moveFleets(counter);
  EXPECT_EQ(Galaxy[10][0].fleets[3].fighters, 7);
  EXPECT_EQ(Galaxy[10][0].fleets[3].destroyers, 1);
  EXPECT_EQ(counter, 5);
  EXPECT_STREQ(EventQueue[4].text, "Player3 gets reinforcements on Vulcan.");
  EXPECT_EQ(EventQueue[4].mask, 1 << 2);
}

TEST_F(FleetTest, ReinforcementMaskIsOneWithoutUnknownTeritory) {
  station(10, 4, 3, 0, 1.0, 10);
  transit(10, 0, 4, 7, 0, 1.0, 10, 0);
  int counter = 0;
  moveFleets(counter);
  EXPECT_EQ(EventQueue[0].mask, 1);
  EXPECT_STREQ(EventQueue[0].text, "Doraperem gets reinforcements on .");
}

TEST_F(FleetTest, MergeWeightsTechLevelAndCombatRateByStrength) {
  // With slot 1 as the owner, the garrison sync would overwrite the merged level and rate checked
  // below.
  planet(20, 3, 1.0, 1.0);  // another player's planet
  station(20, 1, 30, 0, 1.0, 21);
  // A destroyer counts as five fighters, so 5 + 1 * 5 = 10 against the 30 stationed. The merged
  // level is (10 * 3.0 + 30 * 1.0) / 40 = 1.5.
  transit(20, 0, 1, 5, 1, 3.0, 50, 0);  // strength 10
  int counter = 0;
  moveFleets(counter);
  const Fleet& g = Galaxy[20][0].fleets[2];
  EXPECT_EQ(g.fighters, 35);
  EXPECT_EQ(g.destroyers, 1);
  EXPECT_DOUBLE_EQ(g.techLevel, 1.5);
  EXPECT_EQ(g.combatRate, (10 * 50 + 30 * 21) / 40);  // 28, truncated from 28.25
  EXPECT_EQ(Galaxy[20][0].techLevel, 1.0);            // the enemy planet is untouched
}

TEST_F(FleetTest, MergeRateIsIntegerAndTruncates) {
  station(30, 0, 2, 0, 1.0, 1);
  transit(30, 0, 0, 1, 0, 1.0, 2, 0);
  int counter = 0;
  moveFleets(counter);
  EXPECT_EQ(Galaxy[30][0].fleets[1].combatRate, 1);  // (2 + 2) / 3
}

struct TransferCase {
  double planetTL, before, fleetTL;
  int fighters;
  double expected;
};

class TechTransferTest : public FleetTest, public ::testing::WithParamInterface<TransferCase> {};

TEST_P(TechTransferTest, OwnShipsRaiseThePlanet) {
  const TransferCase& c = GetParam();
  planet(40, 1, c.planetTL, c.before);
  transit(40, 0, 1, c.fighters, 0, c.fleetTL, 10, 0);
  int counter = 0;
  moveFleets(counter);
  EXPECT_NEAR(Galaxy[40][0].techLevel, c.expected, 1e-6);
  // The garrison follows the planet through the sync pass.
  EXPECT_EQ(Galaxy[40][0].fleets[2].techLevel, Galaxy[40][0].techLevel);
}

// In the first case 2 + 2 * 500 / 200 gives 7.0, which is cut to the fleet's 4.0 and then to one
// level above the old 2.0. In the fourth the factor 1 matches 3.0 less the old level 2.0, not less
// the current 2.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, TechTransferTest,
    ::testing::Values(TransferCase{2.0, 2.0, 4.0, 500, 3.0},  // 7.0, then 4.0, then 3.0
                      TransferCase{2.0, 2.0, 3.5, 500, 3.5},  // trunc 3 is not above 3
                      TransferCase{2.0, 2.0, 4.0, 10, 2.1},   // 2 + 2 * 10 / 200
                      TransferCase{2.5, 2.0, 3.0, 10, 2.55},  // 2.5 + 1 * 10 / 200
                      TransferCase{2.0, 2.0, 1.5, 500, 2.0},  // slower ships teach nothing
                      TransferCase{1.2, 2.0, 3.0, 1, 2.0}),
    [](const auto& info) {
      const auto& c = info.param;
      // The first and third cases differ only in their fighters, so the count is needed to keep
      // the names unique.
      return caseName("planet", c.planetTL, "before", c.before, "fleet", c.fleetTL, "f",
                      c.fighters);
    });  // raised to the old level

TEST_F(FleetTest, NeutralPlanetsTakeNoTechFromPlayers) {
  planet(50, kOwnerNeutral, 1.0, 1.0);
  transit(50, 0, 0, 500, 0, 4.0, 10, 0);
  int counter = 0;
  moveFleets(counter);
  EXPECT_DOUBLE_EQ(Galaxy[50][0].techLevel, 1.0);
  EXPECT_EQ(Galaxy[50][0].fleets[1].fighters, 500);
}

TEST_F(FleetTest, AllyShipsTeachThePlanet) {
  planet(50, 0, 2.0, 2.0);
  // Only the planet owner's entry names the partner, stored as slot + 1; the entry of slot 3 is
  // left alone and the transfer still happens.
  Alliance[0].partner = 4;  // slot 3
  transit(50, 0, 3, 100, 0, 3.0, 10, 0);
  int counter = 0;
  moveFleets(counter);
  EXPECT_DOUBLE_EQ(Galaxy[50][0].techLevel, 2.5);  // 2 + 1 * 100 / 200
  EXPECT_EQ(Galaxy[50][0].fleets[4].fighters, 100);
}

TEST_F(FleetTest, SyncOverwritesGarrisonAndFloorRaisesEveryFleet) {
  planet(60, 2, 2.25, 2.25);
  Galaxy[60][0].combatRate = 42;
  station(60, 2, 10, 0, 1.0, 5);
  // The merge alone would give a rate of (10 * 70 + 10 * 5) / 20 = 37 and a level of 1.0. Finding
  // 42 and 2.25 instead shows that the sync runs after the merge.
  transit(60, 0, 2, 10, 0, 1.0, 70, 0);
  // Sector 61 has neither a planet nor an arrival, so the floor of 1.0 has to reach its fleets
  // without either.
  Galaxy[61][0].fleets[0].techLevel = 0.25;
  Galaxy[61][0].fleets[6].techLevel = 0.0;
  int counter = 0;
  moveFleets(counter);
  const Fleet& g = Galaxy[60][0].fleets[3];
  EXPECT_EQ(g.combatRate, 42);
  EXPECT_DOUBLE_EQ(g.techLevel, 2.25);
  EXPECT_EQ(g.owner, 2);
  EXPECT_EQ(Galaxy[61][0].fleets[0].techLevel, 1.0);
  EXPECT_EQ(Galaxy[61][0].fleets[6].techLevel, 1.0);
}

TEST_F(FleetTest, SlotsOutsideTheExtentsWait) {
  // Leaves only z = 0 inside the extents: sector 1 is (0, 0, 1) and waits, while sector 10 is (0,
  // 1, 0) and is still processed.
  maxZ = 0;
  transit(1, 0, 0, 5, 0, 1.0, 10, 1);
  transit(10, 0, 0, 5, 0, 1.0, 10, 1);
  int counter = 0;
  moveFleets(counter);
  EXPECT_EQ(TransitTable[1][0].turnsLeft, 1);
  EXPECT_EQ(Galaxy[10][0].fleets[1].fighters, 5);
}

TEST_F(FleetTest, ASlotOwnedByNoSideStaysWhereItIs) {
  // Owner + 1 would be -1 here, an index before the start of the fleets array, so the slot must be
  // left alone although it is due.
  transit(10, 0, -2, 5, 0, 1.0, 10, 0);
  int counter = 0;
  moveFleets(counter);
  EXPECT_EQ(TransitTable[10][0].fighters, 5);
  for (const Fleet& f : Galaxy[10][0].fleets) EXPECT_EQ(f.fighters, 0);
}

TEST_F(FleetTest, NeutralArrivalIsNamedNeutral) {
  // Ships already present make the arrival a reinforcement; onto an empty entry it would produce
  // no message to check.
  Galaxy[10][0].fleets[0].fighters = 3;
  transit(10, 0, kOwnerNeutral, 0, 2, 1.0, 10, 0);
  int counter = 0;
  moveFleets(counter);
  EXPECT_EQ(Galaxy[10][0].fleets[0].destroyers, 2);
  EXPECT_STREQ(EventQueue[0].text, "Neutral gets reinforcements on .");
}

}  // namespace
