// Where fleets in flight left from: noted by the launch, believed only while the slot still
// holds the ships that were launched, forgotten by a new galaxy.
#include "state/fleet_origins.h"

#include "rules/fleets.h"
#include "state/transit_index.h"
#include "support/game_fixture.h"

namespace {

class FleetOrigins : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    currentPlayer = 1;
    // The launch takes its ship count from Galaxy but the tech level from the player's own Intel
    // copy, so both are stocked. Entry 2 belongs to player slot 1, because fleets are indexed by
    // owner + 1.
    for (SectorView* v : {&Galaxy[123][0], &Intel[123][1]}) {
      v->fleets[2].fighters = 50;
      v->fleets[2].techLevel = 1.0;
    }
  }
};

TEST_F(FleetOrigins, ALaunchNotesItsSourceForItsSlot) {
  launchFleet(1, 2, 3, 4, 5, 6, 10, 0);
  // The first fleet is still in flight and holds slot 0, so this one goes to slot 1, and each slot
  // keeps its own note.
  launchFleet(1, 2, 3, 4, 5, 6, 5, 0);
  EXPECT_EQ(fleetOrigin(456, 0), 123);
  EXPECT_EQ(fleetOrigin(456, 1), 123);
  EXPECT_EQ(fleetOrigin(456, 2), -1);  // never used
  EXPECT_EQ(fleetOrigin(455, 0), -1);
}

TEST_F(FleetOrigins, ASlotThatNoLongerHoldsTheLaunchedShipsHasNoOrigin) {
  struct Change {
    const char* what;
    void (*apply)(FleetSlot&);
  };
  const Change changes[] = {
      {"arrived", [](FleetSlot& f) { f.fighters = 0; }},
      {"one fighter more", [](FleetSlot& f) { f.fighters += 1; }},
      {"a destroyer", [](FleetSlot& f) { f.destroyers = 1; }},
      {"another owner", [](FleetSlot& f) { f.owner = 2; }},
      {"another tech level", [](FleetSlot& f) { f.techLevel = 1.0000001; }},
  };
  for (const Change& c : changes) {
    // Emptying the slot makes the next launch land in slot 0 again. Each pass spends 10 fighters,
    // so the five changes use up exactly the 50 in the garrison; a sixth would need more.
    TransitTable[456][0] = FleetSlot{};
    launchFleet(1, 2, 3, 4, 5, 6, 10, 0);
    ASSERT_EQ(fleetOrigin(456, 0), 123) << c.what;
    c.apply(TransitTable[456][0]);
    EXPECT_EQ(fleetOrigin(456, 0), -1) << c.what;
  }
}

TEST_F(FleetOrigins, TheCountdownKeepsTheOriginAndANewGalaxyForgetsIt) {
  launchFleet(1, 2, 3, 9, 9, 9, 10, 0);
  int messages = 0;
  moveFleets(messages);
  EXPECT_GT(TransitTable[999][0].turnsLeft, 0);
  EXPECT_EQ(fleetOrigin(999, 0), 123);
  // Copied before the tables are cleared. Putting back identical ships shows that the -1 below
  // comes from the forgotten note and not from ships that differ.
  const FleetSlot kept = TransitTable[999][0];
  clearGameTables();
  TransitTable[999][0] = kept;  // the same ships, as a loaded game might hold them
  rebuildTransitIndex();
  EXPECT_EQ(fleetOrigin(999, 0), -1);
}

TEST_F(FleetOrigins, OutOfRangeQueriesAndNotesAreIgnored) {
  noteFleetOrigin(-1, 0, 5);
  noteFleetOrigin(5, kSlotsPerSector, 5);
  // The target slot is valid here and only the origin is out of range. The last query below reads
  // that same slot, so a note that had been stored would show up.
  noteFleetOrigin(5, 0, kSectorCount);
  EXPECT_EQ(fleetOrigin(-1, 0), -1);
  EXPECT_EQ(fleetOrigin(kSectorCount, 0), -1);
  EXPECT_EQ(fleetOrigin(5, -1), -1);
  EXPECT_EQ(fleetOrigin(5, 0), -1);
}

}  // namespace
