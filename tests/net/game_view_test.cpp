// The views of every slot of a real fogged game, compared with the tables after rounds 1, 10
// and 20: each holds its slot's knowledge, fleets and messages, and nothing else.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ai/headless_game.h"
#include "net/client_view.h"
#include "rules/event_queue.h"
#include "state/queries.h"
#include "support/game_fixture.h"

namespace {

using GameViewTest = GameTest;

// The fields the game shows a player of a sector it knows, compared with its Intel view.
void expectSectorsAreTheSlotsKnowledge(const SlotView& view, int p) {
  for (int s = 0; s < kSectorCount; ++s) {
    const SectorView& got = view.sectors[s];
    // Sectors outside the view's map are skipped, so nothing is required of what the view holds
    // for them.
    if (!onMap(s, view.map)) continue;
    const SectorView& known = Intel[s][p];
    // A wrong name leaves this helper at once, so the later sectors of the slot go unchecked; the
    // caller still compares fleets and messages.
    ASSERT_STREQ(got.name, known.name) << "slot " << p << " sector " << s;
    EXPECT_EQ(got.hasPlanet, known.hasPlanet) << s;
    EXPECT_EQ(got.owner, known.owner) << s;
    EXPECT_EQ(got.infoAge, known.infoAge) << s;
    EXPECT_EQ(got.techLevel, known.techLevel) << s;
    EXPECT_EQ(got.production, known.production) << s;
    EXPECT_EQ(got.defenses, known.defenses) << s;
    EXPECT_EQ(got.combatRate, known.combatRate) << s;
    for (int k = 0; k < kFleetSides; ++k) {
      EXPECT_EQ(got.fleets[k].fighters, known.fleets[k].fighters) << s << "/" << k;
      EXPECT_EQ(got.fleets[k].destroyers, known.fleets[k].destroyers) << s << "/" << k;
    }
    EXPECT_EQ(got.ownerFleetCopy.fighters, known.ownerFleetCopy.fighters) << s;
    EXPECT_EQ(got.allyFleetCopy.fighters, known.allyFleetCopy.fighters) << s;
  }
}

// Walks TransitTable by destination sector, then by place within the sector, and compares ordered
// lists. The view must therefore give the slot's fleets in that same order, with none missing,
// added or repeated. Ships are compared as a sum: 3 fighters and 2 destroyers bound for sector 8
// become {8, 5}.
void expectFleetsAreTheSlotsOwn(const SlotView& view, int p) {
  std::vector<std::pair<int, int32_t>> expected, got;
  for (int s = 0; s < kSectorCount; ++s)
    for (const FleetSlot& f : TransitTable[s])
      if (f.owner == p && !isEmptyFleet(f)) expected.push_back({s, f.fighters + f.destroyers});
  for (const ViewFleet& f : view.fleets) {
    EXPECT_EQ(f.fleet.owner, p);
    got.push_back({f.destination, f.fleet.fighters + f.fleet.destroyers});
  }
  EXPECT_EQ(got, expected) << "slot " << p;
}

void expectMessagesAreTheSlotsOwn(const SlotView& view, int p) {
  std::vector<std::string> expected;
  // Entries with an empty text are left out, and the others keep the queue's order. strnlen stops
  // at the size of the field, so a text that fills it without a terminator is still read within
  // bounds.
  for (const EventMessage& entry : EventQueue)
    if (eventMeantFor(entry, p) && entry.text[0] != '\0')
      expected.push_back(std::string(entry.text, strnlen(entry.text, sizeof entry.text)));
  EXPECT_EQ(view.messages, expected) << "slot " << p;
}

TEST_F(GameViewTest, EachSlotsViewIsItsOwnAfterRounds1To20OfAFoggedGame) {
  // A fixed seed gives code that draws from std::rand the same sequence on each run, so a failure
  // can be repeated.
  std::srand(5);
  HeadlessSettings settings;
  const uint8_t personalities[] = {kDoraperem, kBlade, kAzrael, kRoderick};
  std::memcpy(settings.personalities, personalities, sizeof personalities);
  settings.options.unknownTeritory = 1;
  settings.options.alienAttacks = 1;
  settings.options.planetsCanRevolt = 1;
  setUpHeadlessGame(settings);
  // The serialized view a client of each slot would hold. It is empty at round 1, which takes the
  // full view; rounds 10 and 20 then apply an update across all the rounds since the last check.
  Bytes held[kConfigurableSlots];
  int checked = 0;
  while (roundNumber <= 20) {
    if (roundNumber == 1 || roundNumber == 10 || roundNumber == 20) {
      ++checked;
      for (int p = 0; p < kConfigurableSlots; ++p) {
        const SlotView view = buildSlotView(p);
        expectSectorsAreTheSlotsKnowledge(view, p);
        expectFleetsAreTheSlotsOwn(view, p);
        expectMessagesAreTheSlotsOwn(view, p);
        // What a real game holds passes the client's checks, and the update from the view
        // held before makes the host's view.
        const Bytes bytes = serializeView(view);
        SlotView parsed;
        std::string error;
        ASSERT_TRUE(parseView(bytes, parsed, error)) << "slot " << p << ": " << error;
        if (!held[p].empty()) {
          ASSERT_TRUE(applyViewUpdate(viewUpdateMessage(held[p], bytes), held[p], error)) << error;
        } else {
          ASSERT_TRUE(applyFullView(fullViewMessage(bytes), held[p], error)) << error;
        }
        EXPECT_EQ(held[p], bytes);
      }
    }
    // Without this comparison a finished game, whose round number no longer rises, would keep the
    // loop running forever.
    const int32_t before = roundNumber;
    ASSERT_FALSE(playHeadlessRound().found);
    if (roundNumber == before) break;  // the game ended
  }
  // A game that ended before round 20 would leave the loop without a failure, so the count shows
  // that rounds 1, 10 and 20 were all compared.
  EXPECT_EQ(checked, 3);
}

}  // namespace
