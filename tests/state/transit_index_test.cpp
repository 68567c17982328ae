// The index of the transit slots in use: which slots count, the order of the walk, and that
// the reset, a load and every writer of a played game keep it equal to the table.
#include "state/transit_index.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "ai/headless_game.h"
#include "state/saved_game.h"
#include "support/game_fixture.h"

namespace {

class TransitIndexTest : public GameTest {};

std::vector<std::pair<int, int>> walk() {
  std::vector<std::pair<int, int>> seen;
  forEachTransitSlotInUse([&](int s, int i) { seen.emplace_back(s, i); });
  return seen;
}

TEST_F(TransitIndexTest, ASlotIsInUseWithShipsOrAPositiveCountdown) {
  struct Case {
    FleetSlot slot;
    bool inUse;
  };
  const Case cases[] = {
      {{1, 0, 0, {}, 1.0, 0, 0, {}}, true},     // a fighter arriving at the next step
      {{0, 1, 0, {}, 1.0, 3, 0, {}}, true},     // a destroyer in flight
      {{-1, 0, 0, {}, 1.0, 0, 0, {}}, true},    // a damaged count still counts
      {{0, 0, 0, {}, 1.0, 1, -1, {}}, true},    // empty, but still counting down
      {{0, 0, 0, {}, 1.0, 127, -1, {}}, true},  // the largest count that counts down
      {{0, 0, 0, {}, 1.0, 128, 0, {}}, false},  // read as signed: -128 never counts down
      {{0, 0, 0, {}, 1.0, 0, 3, {}}, false},    // an arrived fleet's empty slot
  };
  for (const Case& c : cases) EXPECT_EQ(transitSlotInUse(c.slot), c.inUse) << +c.slot.turnsLeft;
}

TEST_F(TransitIndexTest, TheWalkGoesBySectorThenSlotAndFollowsEveryNote) {
  const std::pair<int, int> slots[] = {{999, 149}, {0, 64}, {0, 63}, {500, 0}, {500, 128}};
  for (const auto& [s, i] : slots) {
    TransitTable[s][i].fighters = 2;
    noteTransitSlot(s, i);
  }
  const std::vector<std::pair<int, int>> expected = {
      {0, 63}, {0, 64}, {500, 0}, {500, 128}, {999, 149}};
  EXPECT_EQ(walk(), expected);
  TransitTable[500][0].fighters = 0;
  noteTransitSlot(500, 0);
  TransitTable[999][149].fighters = 0;
  noteTransitSlot(999, 149);
  EXPECT_EQ(walk(), (std::vector<std::pair<int, int>>{{0, 63}, {0, 64}, {500, 128}}));
  EXPECT_TRUE(transitIndexMatchesTable());
  TransitTable[7][7].turnsLeft = 4;  // written without a note
  EXPECT_FALSE(transitIndexMatchesTable());
  rebuildTransitIndex();
  EXPECT_TRUE(transitIndexMatchesTable());
  resetGameState();
  EXPECT_TRUE(walk().empty());
}

TEST_F(TransitIndexTest, ALoadRebuildsTheIndexFromTheFile) {
  std::srand(4);
  HeadlessSettings s;
  setUpHeadlessGame(s);
  TransitTable[321][7] = FleetSlot{12, 0, 30, {}, 1.0, 3, 2, {}};
  std::vector<uint8_t> content(kSavedGameSize);
  serializeGame(content.data());
  resetGameState();
  applySavedGame(content.data());
  EXPECT_TRUE(transitIndexMatchesTable());
  const std::vector<std::pair<int, int>> seen = walk();
  EXPECT_NE(std::find(seen.begin(), seen.end(), std::make_pair(321, 7)), seen.end());
}

// Launches, arrivals, aliens, a new galaxy: after every round the index is the table's.
TEST_F(TransitIndexTest, EveryRoundOfAPlayedGameKeepsTheIndexExact) {
  HeadlessSettings s;
  const uint8_t lineup[kConfigurableSlots] = {kBlade, kDoraperem, kAzrael, kRoderick};
  for (int p = 0; p < kConfigurableSlots; ++p) s.personalities[p] = lineup[p];
  s.options.alienAttacks = 1;
  for (unsigned seed : {3u, 8u}) {
    std::srand(seed);
    setUpHeadlessGame(s);
    ASSERT_TRUE(transitIndexMatchesTable());
    int inFlight = 0;
    while (Session.gameRunning && roundNumber < 80) {
      ASSERT_FALSE(playHeadlessRound().found);
      ASSERT_TRUE(transitIndexMatchesTable()) << "seed " << seed << ", round " << roundNumber;
      inFlight += static_cast<int>(walk().size());
    }
    EXPECT_GT(inFlight, 0) << "the game sent fleets";
  }
}

}  // namespace
