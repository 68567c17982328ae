// A small galaxy for the computer-player tests: every sector starts as deep space without an
// owner; helpers place planets and ships in the true state and copy it into a slot's
// knowledge the way the round step's refresh does.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "state/invariants.h"
#include "support/game_fixture.h"

// A broken rule a test plants, and the sector and the words of the report it must give.
struct PlantedViolation {
  const char* what;
  std::function<void()> breakIt;
  int sector;
  const char* rule;
};

inline void expectReported(const InvariantViolation& v, const PlantedViolation& planted) {
  ASSERT_TRUE(v.found) << planted.what;
  EXPECT_EQ(v.sector, planted.sector) << planted.what;
  EXPECT_NE(std::strstr(v.rule, planted.rule), nullptr) << planted.what << ": " << v.rule;
}

class AiTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    for (int s = 0; s < kSectorCount; ++s)
      for (int v = 0; v < kViewsPerSector; ++v) {
        for (SectorView* view : {&Galaxy[s][v], &Intel[s][v]}) {
          view->owner = kOwnerNone;
          view->techLevel = 1.0;
          copyText(view->name, "Deep Space");
          for (Fleet& f : view->fleets) f.techLevel = 1.0;
        }
      }
    for (FleetSlot* slot = &TransitTable[0][0];
         slot != &TransitTable[0][0] + kSectorCount * kSlotsPerSector; ++slot)
      slot->owner = -1;
    roundNumber = 1;
    Session.gameRunning = 1;  // the computer players' orders are taken during a game
  }

  static SectorView& real(int s) { return Galaxy[s][0]; }
  static SectorView& known(int slot, int s) { return Intel[s][slot]; }

  // A planet in the true state (views 0 and 1) with its garrison's combat rate and level.
  static SectorView& planet(int s, int owner, double techLevel, int combatRate,
                            double production = 5.0, int defenses = 0) {
    SectorView& v = Galaxy[s][0];
    v.hasPlanet = 1;
    copyText(v.name, "Planet");
    v.owner = static_cast<int8_t>(owner);
    v.techLevel = techLevel;
    v.combatRate = static_cast<int8_t>(combatRate);
    v.production = production;
    v.defenses = defenses;
    if (owner >= -1) {
      v.fleets[owner + 1].combatRate = static_cast<int8_t>(combatRate);
      v.fleets[owner + 1].techLevel = techLevel;
    }
    Galaxy[s][1] = v;
    return v;
  }

  static Fleet& ships(int s, int side, int fighters, int destroyers = 0, int combatRate = 40,
                      double techLevel = 1.0) {
    Fleet& f = Galaxy[s][0].fleets[side];
    f.fighters = fighters;
    f.destroyers = destroyers;
    f.combatRate = static_cast<int8_t>(combatRate);
    f.techLevel = techLevel;
    return f;
  }

  // Slot `slot` sees every sector as it truly is.
  static void reveal(int slot) {
    for (int s = 0; s < kSectorCount; ++s) revealSector(slot, s);
  }
  static void revealSector(int slot, int s) {
    SectorView& v = Intel[s][slot];
    v = Galaxy[s][0];
    v.infoAge = 0;
    const int index = fleetIndexOf(v.owner);
    v.ownerFleetCopy = index >= 0 ? v.fleets[index] : Fleet{};
    const int ally = v.owner >= 0 ? Alliance[v.owner].partner : 0;
    if (v.owner >= 0 && ally >= 0 && ally < kFleetSides) v.allyFleetCopy = v.fleets[ally];
  }

  static void playAs(int slot, uint8_t type, int round) {
    currentPlayer = static_cast<int8_t>(slot);
    PlayerType[slot] = type;
    roundNumber = round;
  }

  // Ships of `owner` in flight to sector s.
  static Fleet inFlight(int s, int owner) {
    Fleet sum{};
    for (const FleetSlot& slot : TransitTable[s])
      if (slot.owner == owner) {
        sum.fighters += slot.fighters;
        sum.destroyers += slot.destroyers;
      }
    return sum;
  }
  // Number of transit slots anywhere that hold ships.
  static int fleetsInFlight() {
    int n = 0;
    for (int s = 0; s < kSectorCount; ++s)
      for (const FleetSlot& slot : TransitTable[s])
        if (slot.fighters != 0 || slot.destroyers != 0) ++n;
    return n;
  }

  static void expectAllDrawsUsed() {
    EXPECT_EQ(gameRandRemaining(), 0);
    EXPECT_EQ(gameRandOverruns(), 0);
  }

  static void expectPlan(const ProductionPlan& plan, std::initializer_list<int> order,
                         std::initializer_list<int> shares, int absolute) {
    int i = 0;
    for (int o : order) EXPECT_EQ(plan.order[i++], o) << "order entry " << i;
    i = 0;
    for (int s : shares) EXPECT_EQ(plan.shares[i++], s) << "share " << i;
    EXPECT_EQ(plan.absolute, absolute);
  }
};
