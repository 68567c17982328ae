// The shared questions about the tables, at the edges where two meanings part.
#include "state/queries.h"

#include <cstdint>

#include "support/game_fixture.h"

namespace {

using QueriesTest = GameTest;

TEST_F(QueriesTest, ShipsAndEmptinessDifferForNegativeCounts) {
  struct Case {
    int32_t fighters, destroyers;
    bool hasShips, empty;
  };
  // One positive count is enough for hasShips, while isEmptyFleet wants both counts to be exactly
  // 0. A fleet of -1 and 0 is therefore neither, and one test cannot stand for the negation of the
  // other.
  const Case cases[] = {
      {0, 0, false, true},   {1, 0, true, false},   {0, 1, true, false},
      {-1, 0, false, false}, {0, -3, false, false}, {-1, 1, true, false},
  };
  for (const Case& c : cases) {
    Fleet f{};
    f.fighters = c.fighters;
    f.destroyers = c.destroyers;
    EXPECT_EQ(hasShips(f), c.hasShips) << c.fighters << "/" << c.destroyers;
    EXPECT_EQ(isEmptyFleet(f), c.empty) << c.fighters << "/" << c.destroyers;
  }
}

TEST_F(QueriesTest, AllianceSharesStayWithin0To99) {
  const int cases[][2] = {{-1, 0}, {0, 0}, {1, 1}, {98, 98}, {99, 99}, {100, 99}, {1000, 99}};
  for (const auto& c : cases) EXPECT_EQ(clampAllianceShare(c[0]), c[1]) << c[0];
}

TEST_F(QueriesTest, SaturationKeepsTheInt32RangeAndEverythingInside) {
  // The sum is formed in 64 bits, so it goes one past the limit without overflowing before the
  // call.
  EXPECT_EQ(saturateToInt32(int64_t{INT32_MAX} + 1), INT32_MAX);
  EXPECT_EQ(saturateToInt32(int64_t{INT32_MAX}), INT32_MAX);
  EXPECT_EQ(saturateToInt32(int64_t{INT32_MIN} - 1), INT32_MIN);
  EXPECT_EQ(saturateToInt32(int64_t{INT32_MIN}), INT32_MIN);
  EXPECT_EQ(saturateToInt32(-7), -7);
}

// Entry 0 of `fleets` is the neutral one and slot s has entry s + 1, so owner 2 finds its garrison
// in entry 3. garrisonOf points into the view itself.
TEST_F(QueriesTest, GarrisonOfTheOwnersEntryOrNone) {
  SectorView v{};
  v.fleets[0].fighters = 4;  // the neutral entry
  v.fleets[3].fighters = 9;  // slot 2
  v.owner = kOwnerNeutral;
  ASSERT_NE(garrisonOf(v), nullptr);
  EXPECT_EQ(garrisonOf(v)->fighters, 4);
  EXPECT_EQ(garrisonOrNoShips(v).fighters, 4);
  v.owner = 2;
  EXPECT_EQ(garrisonOf(v), &v.fleets[3]);
  EXPECT_EQ(garrisonOrNoShips(v).fighters, 9);
  // The owner values just below and just above those with an entry: the pointer form gives null,
  // the other a fleet without ships.
  for (int8_t owner : {kOwnerNone, static_cast<int8_t>(kPlayerSlots)}) {
    v.owner = owner;
    EXPECT_EQ(garrisonOf(v), nullptr) << int{owner};
    EXPECT_EQ(garrisonOrNoShips(v).fighters, 0) << int{owner};
  }
}

TEST_F(QueriesTest, AnyHumanLooksAtEverySlot) {
  EXPECT_FALSE(anyHumanSlot());
  for (int slot = 0; slot < kPlayerSlots; ++slot) {
    PlayerType[slot] = kHumanPlayer;
    EXPECT_TRUE(anyHumanSlot()) << slot;
    // Put back before the next round, so that one slot alone is human each time.
    PlayerType[slot] = kBlade;
    EXPECT_FALSE(anyHumanSlot()) << slot;
  }
}

}  // namespace
