// The invariant check: each broken rule is found and named with its sector; what the rules
// allow (negative Intel counts, an empty flat-map layer) is not a violation.
#include "state/invariants.h"

#include <cstring>
#include <functional>

#include "ai_fixture.h"
#include "state/transit_index.h"

namespace {

// Plants one fault at a time in a small valid galaxy and checks what checkInvariants reports, then
// tests two related questions: whether a slot still holds anything (slotStillInPlay) and whether a
// slot should have left the game (checkElimination). SetUp builds the valid state in the global
// tables: a planet of slot 0 with ships at sector 123 and an unowned planet at 456. Tests write to
// those tables directly, so a fleet put into TransitTable by hand also needs noteTransitSlot to
// keep the index of used slots in step.
class InvariantsTest : public AiTest {
 protected:
  void SetUp() override {
    AiTest::SetUp();
    for (int i = 0; i < 2 * kPlayerSlots; ++i) copyText(PlayerNames[i], kDefaultPlayerNames[i]);
    planet(123, 0, 2.0, 40);
    ships(123, 1, 18);
    planet(456, -1, 1.0, 12);
  }
};

TEST_F(InvariantsTest, AConsistentGalaxyPasses) {
  Intel[123][0].fleets[1].fighters = -20;  // a stale copy charged with a launch
  Intel[123][0].fleets[1].destroyers = -1;
  TransitTable[7][3] = Fleet{5, 1, 40, {}, 1.0, 2, 0, {}};
  // Without this call the check would report that the index differs from slot 3, as the last case
  // of the next test shows for sector 7.
  noteTransitSlot(7, 3);
  EXPECT_FALSE(checkInvariants().found);
}

TEST_F(InvariantsTest, EachBrokenRuleIsReportedWithItsSector) {
  // Each row gives a label, the write that breaks the rule, the expected sector and a piece of the
  // expected rule text. Sector -1 stands for rules about players or messages, which belong to no
  // sector.
  const PlantedViolation cases[] = {
      {"owner", [] { Galaxy[321][0].owner = 6; }, 321, "owner 6 outside -2..5"},
      {"history owner", [] { Galaxy[321][3].owner = -3; }, 321, "Galaxy view 3 owner -3"},
      {"knowledge owner", [] { Intel[9][2].owner = 17; }, 9, "Intel view 2 owner 17"},
      {"transit owner", [] { TransitTable[44][149].owner = 6; }, 44, "transit slot 149 owner 6"},
      {"partner", [] { Alliance[3].partner = 7; }, -1, "slot 3 partner 7 outside 0..6"},
      {"negative partner", [] { Alliance[0].partner = -1; }, -1, "slot 0 partner -1"},
      {"fighters", [] { Galaxy[123][0].fleets[1].fighters = -1; }, 123, "-1 fighters"},
      {"destroyers", [] { Galaxy[5][0].fleets[6].destroyers = -2; }, 5, "-2 destroyers"},
      {"transit", [] { TransitTable[8][0].fighters = -4; }, 8, "transit slot 0 holds -4"},
      {"combat rate 0", [] { Galaxy[456][0].combatRate = 0; }, 456, "combat rate 0"},
      {"combat rate 76", [] { Galaxy[123][0].combatRate = 76; }, 123, "combat rate 76"},
      {"name", [] { std::memset(Galaxy[77][0].name, 'x', 23); }, 77, "name not terminated"},
      {"player name", [] { std::memset(PlayerNames[5], 'x', kNameSize); }, -1, "player name 5"},
      {"message", [] { std::memset(EventQueue[1001].text, 'x', kEventTextSize); }, -1,
       "message 1001"},
      {"unnoted transit write", [] { TransitTable[7][7].turnsLeft = 4; }, 7,
       "index of transit slots in use differs from slot 7"},
  };
  for (const PlantedViolation& c : cases) {
    // Rebuilds the valid galaxy, because the check returns a single violation and a fault left
    // from the previous row could be reported instead of the new one.
    SetUp();
    c.breakIt();
    const InvariantViolation v = checkInvariants();
    expectReported(v, c);
  }
}

TEST_F(InvariantsTest, TheViolationNamesTheRound) {
  roundNumber = 42;
  Galaxy[1][0].owner = 9;
  EXPECT_EQ(checkInvariants().round, 42);
}

TEST_F(InvariantsTest, ADestroyedPlanetNeedsNoCombatRate) {
  real(456).hasPlanet = 0;
  real(456).production = 0.0;  // as the battle leaves it
  // The same value at the same sector is a violation while the planet exists, as the "combat rate
  // 0" case shows; clearing hasPlanet is what makes it acceptable.
  real(456).combatRate = 0;
  EXPECT_FALSE(checkInvariants().found);
}

TEST_F(InvariantsTest, AFlatMapHoldsNothingOutsideItsLayer) {
  maxZ = 0;  // the planets at 123 and 456 lie outside z = 0: remove them
  real(123).hasPlanet = 0;
  real(123).production = 0.0;
  real(123).fleets[1].fighters = 0;
  real(456).hasPlanet = 0;
  real(456).production = 0.0;
  // The last digit of a sector number is its z here, so 120 lies in the one layer left and its
  // planet is allowed, while 121, 305 and 999 below lie outside it.
  planet(120, 0, 1.0, 40);
  EXPECT_FALSE(checkInvariants().found);

  struct Case {
    std::function<void()> breakIt;
    int sector;
    const char* rule;
  };
  const Case cases[] = {
      {[] { Galaxy[121][0].hasPlanet = 1, Galaxy[121][0].combatRate = 10; }, 121, "planet"},
      {[] { Galaxy[999][0].fleets[0].destroyers = 1; }, 999, "ships of entry 0"},
      {[] { TransitTable[305][10].fighters = 1; }, 305, "fleet in flight"},
  };
  for (const Case& c : cases) {
    // Saves and restores the touched entries instead of calling SetUp, which would put the planets
    // at 123 and 456 back outside the layer and break the rule by itself.
    const SectorView keep121 = Galaxy[121][0], keep999 = Galaxy[999][0];
    const FleetSlot keepSlot = TransitTable[305][10];
    c.breakIt();
    const InvariantViolation v = checkInvariants();
    ASSERT_TRUE(v.found);
    EXPECT_EQ(v.sector, c.sector);
    EXPECT_NE(std::strstr(v.rule, c.rule), nullptr) << v.rule;
    Galaxy[121][0] = keep121, Galaxy[999][0] = keep999, TransitTable[305][10] = keepSlot;
  }
}

TEST_F(InvariantsTest, SlotStillInPlayByPlanetShipsOrFleetInFlight) {
  EXPECT_TRUE(slotStillInPlay(0));
  EXPECT_FALSE(slotStillInPlay(1));
  TransitTable[999][149] = Fleet{0, 1, 40, {}, 1.0, 3, 1, {}};
  noteTransitSlot(999, 149);
  EXPECT_TRUE(slotStillInPlay(1));
  EXPECT_FALSE(slotStillInPlay(2));
  // Entry 3 of a sector's fleets belongs to slot 2: ships are stored one place above the slot
  // number, while a fleet in flight carries the plain slot number as its owner.
  ships(500, 3, 1);
  EXPECT_TRUE(slotStillInPlay(2));
  real(600).owner = 3;  // a planet destroyed: its owner byte stays, but it holds nothing
  EXPECT_FALSE(slotStillInPlay(3));
  // Numbers outside 0..5 are answered with false, so a caller may pass -1 for no owner.
  EXPECT_FALSE(slotStillInPlay(-1));
  EXPECT_FALSE(slotStillInPlay(6));
  // As the hand-over does: ships in flight count wherever they fly, ships in a sector only
  // within the extents.
  ships(501, 4, 1);
  EXPECT_TRUE(slotStillInPlay(3));
  maxZ = 0;
  EXPECT_TRUE(slotStillInPlay(1)) << "in flight to z = 9";
  EXPECT_FALSE(slotStillInPlay(3)) << "ships at z = 1 only";
}

TEST_F(InvariantsTest, ASlotThatOwnedNothingMustLeaveAtItsTurn) {
  PlayerType[2] = kBlade;
  Session.gameRunning = 1;
  // A computer player that held nothing is a violation if it is still in its slot while the game
  // runs. Passing true for the second argument, or a slot already set to kNoPlayer, clears it.
  EXPECT_TRUE(checkElimination(2, false).found);
  EXPECT_FALSE(checkElimination(2, true).found);
  PlayerType[2] = kNoPlayer;
  EXPECT_FALSE(checkElimination(2, false).found);
  PlayerType[0] = kHumanPlayer;
  Session.gameRunning = 0;  // a victory handed slot 0 to a human
  EXPECT_FALSE(checkElimination(0, false).found);
}

}  // namespace
