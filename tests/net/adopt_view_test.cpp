// A client's tables made from its slot's view: they hold what the view holds and nothing of the
// other slots, and the view built from them again is the view they were made from.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "ai/headless_game.h"
#include "net/client_view.h"
#include "rules/slot_view.h"
#include "state/queries.h"
#include "support/case_names.h"
#include "support/game_fixture.h"

namespace {

class AdoptViewTest : public GameTest, public testing::WithParamInterface<int> {};

bool allZero(const void* p, size_t n) {
  const auto* b = static_cast<const uint8_t*>(p);
  for (size_t i = 0; i < n; ++i)
    if (b[i] != 0) return false;
  return true;
}

TEST_P(AdoptViewTest, HoldsTheSlotsViewAndNothingOfTheOthers) {
  const int slot = GetParam();
  std::srand(5);
  HeadlessSettings settings;
  const uint8_t personalities[] = {kDoraperem, kBlade, kAzrael, kRoderick};
  std::memcpy(settings.personalities, personalities, sizeof personalities);
  settings.options.unknownTeritory = 1;
  setUpHeadlessGame(settings);
  while (roundNumber < 10) ASSERT_FALSE(playHeadlessRound().found);
  SlotView view = buildSlotView(slot);
  ASSERT_FALSE(view.fleets.empty());  // the case has fleets in flight to carry over

  adoptSlotView(view);
  for (int s = 0; s < kSectorCount; ++s) {
    for (int q = 0; q < kConfigurableSlots; ++q) {
      if (q != slot) {
        ASSERT_TRUE(allZero(&Intel[s][q], sizeof Intel[s][q])) << s << "/" << q;
      }
    }
    for (const FleetSlot& f : TransitTable[s]) {
      if (!isEmptyFleet(f)) {
        ASSERT_EQ(f.owner, slot) << s;
      }
    }
  }
  EXPECT_EQ(currentPlayer, view.currentPlayer);
  EXPECT_EQ(roundNumber, view.round);
  // The messages stay with the view: the personalities do not read them.
  SlotView again = buildSlotView(slot);
  view.messages.clear();
  again.messages.clear();
  EXPECT_EQ(serializeView(again), serializeView(view));
}

INSTANTIATE_TEST_SUITE_P(Slots, AdoptViewTest, testing::Range(0, kConfigurableSlots),
                         [](const auto& info) { return caseName("slot", info.param); });

}  // namespace
