// Hand-made battles: one sector of the galaxy with sides, a planet and a script of the draws
// the round step's battle takes.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "rules/battle.h"
#include "support/game_fixture.h"

// Draw scripts written as runs: ten draws of a hit roll, one initiative draw...
struct Draws {
  std::vector<int> values;
  Draws& add(int value, int times = 1) {
    values.insert(values.end(), times, value);
    return *this;
  }
  Draws& hits(int value) { return add(value, 10); }
};

constexpr int kMiss = 199;  // a hit-roll draw above every combat rate
constexpr int kHit = 0;     // a hit-roll draw at or below every combat rate

class BattleFixture : public GameTest {
 protected:
  static constexpr int kSector = 456;
  void SetUp() override {
    GameTest::SetUp();
    for (int i = 0; i < 2 * kPlayerSlots; ++i) copyText(PlayerNames[i], kDefaultPlayerNames[i]);
    SectorView& v = Galaxy[kSector][0];
    v.owner = kOwnerNone;
    copyText(v.name, "Deep Space");
  }
  SectorView& sector() { return Galaxy[kSector][0]; }
  SectorView& planet(int8_t owner, double tl, int32_t defenses = 0) {
    SectorView& v = sector();
    v.hasPlanet = 1;
    copyText(v.name, "Vulcan");
    v.owner = owner;
    v.techLevel = tl;
    v.defenses = defenses;
    v.production = 10.0;
    v.combatRate = 30;
    return v;
  }
  Fleet& side(int k, int fighters, int destroyers, double tl, int8_t rate) {
    Fleet& f = sector().fleets[k];
    f.fighters = fighters;
    f.destroyers = destroyers;
    f.techLevel = tl;
    f.combatRate = rate;
    f.owner = static_cast<int8_t>(k - 1);
    return f;
  }
  // The state one round ago equals the state now: no side has grown.
  void settle() { Galaxy[kSector][1] = sector(); }
  int fight(const Draws& draws, int counter = 0) {
    scriptGameRand(draws.values);
    resolveBattles(counter);
    EXPECT_EQ(gameRandRemaining(), 0);
    EXPECT_EQ(gameRandOverruns(), 0);
    return counter;
  }
};
