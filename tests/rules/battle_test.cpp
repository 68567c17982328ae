#include "rules/battle.h"

#include <cstring>
#include <string>
#include <vector>

#include "rules/event_queue.h"
#include "support/battle_fixture.h"
#include "support/case_names.h"

namespace {

class BattleTest : public BattleFixture {
 protected:
  // Allied slots 0 and 1 with the given fighters at a neutral planet of 10 fighters, all at
  // tech level 1.0 and combat rate 0, fight two rounds in the order slot 0, slot 1, neutral,
  // every hit roll missing (one hit each).
  void alliesAtANeutralPlanet(int slot0Fighters, int slot1Fighters) {
    Options.unknownTeritory = 1;
    planet(kOwnerNeutral, 1.0);
    Alliance[0].partner = 2;
    Alliance[1].partner = 1;
    side(0, 10, 0, 1.0, 0);
    side(1, slot0Fighters, 0, 1.0, 0);
    side(2, slot1Fighters, 0, 1.0, 0);
    settle();
    Draws d;
    for (int round = 0; round < 2; ++round) {
      d.add(0).add(9).add(8);  // order: slot 0, slot 1, neutral
      d.hits(kMiss).hits(kMiss).hits(kMiss);
    }
    fight(d);
  }
};

// --- the pure figures ------------------------------------------------------------------------

struct HitCase {
  int32_t n;
  float t;
  int8_t c;
  std::vector<int> draws;
  int32_t expected;
};

class HitRollTest : public GameTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HitRollTest, CountsDrawsAtOrBelowTheRateAndAlwaysDrawsTen) {
  const HitCase& c = GetParam();
  scriptGameRand(c.draws);
  EXPECT_EQ(hitRoll(c.n, c.t, c.c), c.expected);
  EXPECT_EQ(gameRandRemaining(), 0);
  EXPECT_EQ(gameRandOverruns(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HitRollTest,
    ::testing::Values(
        // 6 of 10 at or below 50; base 15: 6 * 15 / 10 + 1 (not 6 * (15 / 10) + 1)
        HitCase{10, 1.5f, 50, {0, 50, 51, 199, 10, 20, 30, 40, 100, 150}, 10},
        HitCase{0, 3.0f, 75, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1},
        HitCase{100, 2.0f, 75, {75, 76, 275, 476, 0, 0, 0, 0, 0, 0}, 161},  // 75 hits, 76 not
        HitCase{7, 1.0f, -1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1},
        HitCase{3, 1.0f, 1, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 4}),
    [](const auto& info) {
      const auto& c = info.param;
      return caseName("n", c.n, "t", c.t, "c", int(c.c), "hits", c.expected);
    });

struct FactorCase {
  int32_t defenses;
  double planetTL;
  float attackerTL;
  float expected;
};

class DefenseFactorTest : public GameTest, public ::testing::WithParamInterface<FactorCase> {};

TEST_P(DefenseFactorTest, ShareThatGetsThrough) {
  const FactorCase& c = GetParam();
  Galaxy[123][0].defenses = c.defenses;
  Galaxy[123][0].techLevel = c.planetTL;
  EXPECT_FLOAT_EQ(defenseFactor(123, c.attackerTL), c.expected);
  EXPECT_EQ(defenseFactor(1, 2, 3, c.attackerTL), defenseFactor(123, c.attackerTL));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DefenseFactorTest,
    ::testing::Values(FactorCase{1000, 2.0, 4.0f, 0.01f}, FactorCase{1000, 2.0, 3.0f, 0.01f},
                      FactorCase{1000, 2.0, 5.0f, 0.2f}, FactorCase{250, 1.0, 2.0f, 0.75f},
                      FactorCase{0, 2.0, 1.0f, 1.0f},
                      FactorCase{4, 9.0, 1.0f, 1.0f},  // 4 div 5 is 0
                      FactorCase{0, 2.0, 0.0f, 1.0f}, FactorCase{1000, 2.0, 0.0f, 0.01f},
                      FactorCase{10, 2.0, -1.5f, 0.01f}),
    [](const auto& info) {
      const auto& c = info.param;
      return caseName("def", c.defenses, "planet", c.planetTL, "attacker", c.attackerTL);
    });

TEST_F(BattleTest, DefenseFactorOutsideTheGridLetsEverythingThrough) {
  EXPECT_EQ(defenseFactor(10, 0, 0, 2.0f), 1.0f);
  EXPECT_EQ(defenseFactor(1000, 2.0f), 1.0f);
}

struct SurgeCase {
  int32_t now, before, garrisonFighters;
  int32_t expected;
};

class SurgeBonusTest : public GameTest, public ::testing::WithParamInterface<SurgeCase> {};

TEST_P(SurgeBonusTest, GrowthOverTheLargestOfBeforeHundredAndGarrison) {
  const SurgeCase& c = GetParam();
  SectorView& v = Galaxy[77][0];
  v.owner = 0;
  v.hasPlanet = 1;
  v.fleets[1].fighters = c.garrisonFighters;
  v.fleets[3].fighters = c.now;
  Galaxy[77][1].fleets[3].fighters = c.before;
  EXPECT_EQ(surgeBonus(77, 3), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SurgeBonusTest,
                         ::testing::Values(SurgeCase{350, 50, 0, 2}, SurgeCase{350, 350, 0, 0},
                                           SurgeCase{300, 400, 0, 0}, SurgeCase{460, 150, 0, 2},
                                           SurgeCase{350, 50, 200, 0}, SurgeCase{99, 0, 0, 0},
                                           SurgeCase{1000, 100, 300, 2}),
                         [](const auto& info) {
                           const auto& c = info.param;
                           return caseName("now", c.now, "before", c.before, "garrison",
                                           c.garrisonFighters);
                         });

TEST_F(BattleTest, SurgeCountsDestroyersAndIgnoresAMissingGarrison) {
  side(2, 0, 60, 1.0, 10);  // strength 300, deep space: no garrison
  EXPECT_EQ(surgeBonus(kSector, 2), 2);
  EXPECT_EQ(surgeBonus(kSector, 7), 0);
  EXPECT_EQ(surgeBonus(-1, 0), 0);
}

// --- sectors without a battle -----------------------------------------------------------------

TEST_F(BattleTest, OwnersAllyCausesNoBattle) {
  planet(1, 1.0);
  Alliance[1].partner = 3;  // slot 2
  side(2, 10, 0, 1.0, 10);
  side(3, 10, 0, 1.0, 10);
  EventQueue[5].mask = 7;
  EXPECT_EQ(fight(Draws{}, 5), 5);
  EXPECT_EQ(EventQueue[5].mask, 0);  // the entry at the counter is cleared all the same
  EXPECT_EQ(EventQueue[5].text[0], '\0');
}

TEST_F(BattleTest, AGarrisonAloneCausesNoBattle) {
  planet(kOwnerNeutral, 1.0);
  side(0, 10, 0, 1.0, 10);
  EXPECT_EQ(fight(Draws{}), 0);
}

// --- a lone fleet in deep space ---------------------------------------------------------------

TEST_F(BattleTest, ALoneFleetInDeepSpaceConquersIt) {
  Options.unknownTeritory = 1;
  side(1, 10, 0, 1.0, 10);
  defaultPlans[0].order[0] = kCatDestroyers;
  settle();
  EXPECT_EQ(fight(Draws{}.add(3).add(4)), 2);  // one initiative draw per round, no target
  EXPECT_STREQ(EventQueue[0].text,
               "There is a battle in Deep Space.\nInvolving the following fleets.\n"
               "Player1  010 (0)  TL: 1.00\n");
  EXPECT_STREQ(EventQueue[1].text,
               "Player1 conquests Deep Space\nFollowing Fleets remain:\n"
               "Player1  010 (0)  TL: 1.00\n");
  EXPECT_EQ(EventQueue[0].mask, 1);
  EXPECT_EQ(EventQueue[1].mask, 1);
  EXPECT_EQ(sector().owner, 0);
  EXPECT_EQ(sector().hasPlanet, 0);
  EXPECT_EQ(sector().plan.order[0], kCatDestroyers);
  EXPECT_EQ(Intel[kSector][0].owner, 0);
  EXPECT_EQ(Intel[kSector][0].fleets[1].fighters, 10);
}

// The last sector of the map (999 in the cube, 990 on the flat map) has its battle like any
// other: a lone fleet there takes it.
TEST_F(BattleTest, ALoneFleetInTheLastSectorOfTheMapConquersIt) {
  struct Case {
    bool flat;
    int sector;
  };
  for (const Case c : {Case{false, 999}, Case{true, 990}}) {
    SetUp();
    if (c.flat) maxZ = 0;
    SectorView& v = Galaxy[c.sector][0];
    v.owner = kOwnerNone;
    copyText(v.name, "Deep Space");
    Fleet& f = v.fleets[3];
    f.fighters = 10;
    f.combatRate = 10;
    f.techLevel = 1.0;
    f.owner = 2;
    Galaxy[c.sector][1] = v;
    EXPECT_EQ(fight(Draws{}.add(3).add(4)), 2) << c.sector;
    EXPECT_EQ(v.owner, 2) << c.sector;
    EXPECT_EQ(Intel[c.sector][0].owner, 2) << c.sector;
  }
}

// --- attacks ----------------------------------------------------------------------------------

// Slot 0 with one destroyer and no fighters meets slot 1 in deep space and strikes first.
TEST_F(BattleTest, AnAttackerWithoutFightersKillsOneFighterAtTechLevelOne) {
  sector().techLevel = 1.0;  // no wrecks to study
  side(1, 0, 1, 1.0, 0);
  side(2, 10, 5, 1.0, 0);
  settle();
  Draws d;
  d.add(9).add(0);  // initiative: slot 0 scores 10, slot 1 scores 1
  d.hits(kHit);     // no fighters: one hit all the same, 1 / 1.0 kills one
  d.hits(kMiss);    // the destroyer strike: one hit takes a destroyer
  d.hits(kMiss);    // slot 1's fighters: one hit on slot 0, which has no fighters
  d.add(9);         // overflow of -1 fighter: 9 * -1 / 10 = 0 destroyers
  d.hits(kMiss);    // slot 1's destroyers: one hit takes the last destroyer
  d.add(5);         // round 2: slot 1 alone draws and finds no target
  fight(d);
  EXPECT_EQ(sector().fleets[2].fighters, 9);
  EXPECT_EQ(sector().fleets[2].destroyers, 4);
  EXPECT_EQ(sector().fleets[1].destroyers, 0);
  EXPECT_EQ(sector().fleets[1].combatRate, 0);  // emptied sides are cleared
  EXPECT_EQ(sector().fleets[1].techLevel, 0.0);
  EXPECT_EQ(sector().owner, 1);
  EXPECT_STREQ(EventQueue[1].text,
               "Player2 conquests Deep Space\nFollowing Fleets remain:\n"
               "Player2  009 (4)  TL: 1.00\n");
}

TEST_F(BattleTest, AnAttackerWithoutFightersHurtsNobodyAboveTechLevelOne) {
  sector().techLevel = 1.0;
  side(1, 0, 1, 1.0, 0);
  side(2, 10, 5, 1.5, 0);
  Draws d;
  d.add(9).add(0);  // slot 0 first (10 against trunc(1.5) = 1)
  d.hits(kHit);     // 1 / 1.5 truncates to 0; the strike 1 / 1.5 is 0 too: no more draws
  d.hits(kMiss);    // slot 1's fighters: one hit
  d.add(0);         // overflow draw
  d.hits(kMiss);    // slot 1's destroyers (trunc(7.5) / 1.0 = 7 strikes)
  d.add(5);
  fight(d);
  EXPECT_EQ(sector().fleets[2].fighters, 10);
  EXPECT_EQ(sector().fleets[2].destroyers, 5);
  EXPECT_EQ(sector().fleets[1].destroyers, 0);
}

// An attacker's combat rate of 0 becomes 1 when it attacks: its draws of 1 hit, and it keeps
// the rate after the battle.
TEST_F(BattleTest, AnAttackerWithCombatRateZeroHitsWithDrawsUpToOne) {
  sector().techLevel = 1.0;  // no wrecks to study
  side(1, 50, 0, 1.0, 0);
  side(2, 100, 0, 1.0, 0);
  settle();
  Draws d;
  d.add(9).add(0);  // slot 0 first
  d.hits(1);        // ten draws of 1 at rate 1: 50 x 10 / 10 + 1 = 51 kills
  d.hits(kMiss);    // slot 1: one hit
  d.add(9).add(0);  // round 2, same order
  d.hits(2);        // draws of 2 miss at rate 1: one hit
  d.hits(kMiss);
  fight(d);
  EXPECT_EQ(sector().fleets[2].fighters, 48);
  EXPECT_EQ(sector().fleets[1].fighters, 48);
  EXPECT_EQ(sector().fleets[1].combatRate, 1);
  EXPECT_EQ(sector().fleets[2].combatRate, 1);
}

TEST_F(BattleTest, FighterOverflowCostsDestroyersTruncatedTowardZero) {
  sector().techLevel = 5.0;
  side(1, 10, 0, 1.0, 75);
  side(2, 3, 10, 1.0, 0);
  Draws d;
  d.add(9).add(0);  // slot 0 first
  d.hits(kHit);     // ten hits, base 10: 11 kills against 3 fighters
  d.add(7);         // overflow -8: 7 * -8 / 10 = -5.6, truncated to -5
  d.hits(kMiss);    // slot 1: one hit
  d.hits(kMiss);    // its 10 destroyers' strike: one hit, a fighter absorbs it
  d.add(9).add(0);  // round 2, same order
  d.hits(kMiss);    // slot 0: one hit against no fighters
  d.add(0);         // overflow -1 costs nothing
  d.hits(kMiss);
  d.hits(kMiss);
  fight(d);
  EXPECT_EQ(sector().fleets[2].destroyers, 5);
  EXPECT_EQ(sector().fleets[2].fighters, 0);
  EXPECT_EQ(sector().fleets[1].fighters, 6);
  EXPECT_EQ(sector().owner, 1);  // 25 against 6
}

struct WreckCase {
  double sectorTL;
  int draw;
  double expected;
  int attackers = 100;  // slot 0's fighters at tech level 3.0; slot 1 has twice as many
};

class WreckStudyTest : public BattleTest, public ::testing::WithParamInterface<WreckCase> {};

// Slot 0 hits slot 1's ships at tech level 3.0 for exactly 100 fighters in deep space.
TEST_P(WreckStudyTest, TheSectorLearnsFromTheWrecks) {
  const WreckCase& c = GetParam();
  sector().techLevel = c.sectorTL;
  side(1, c.attackers, 0, 3.0, 75);
  side(2, 2 * c.attackers, 0, 3.0, 0);
  settle();
  Draws d;
  d.add(9).add(0);
  d.hits(kHit);   // 3 x attackers + 1 hits: damage of `attackers` at 3.0
  d.add(c.draw);  // the wreck study
  d.hits(kMiss);  // slot 1 hits once: 1 / 3.0 kills nothing
  d.add(9).add(0);
  d.hits(kMiss).hits(kMiss);
  fight(d);
  EXPECT_DOUBLE_EQ(sector().techLevel, c.expected);
  EXPECT_EQ(sector().fleets[2].fighters, c.attackers);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WreckStudyTest,
    ::testing::Values(WreckCase{1.5, 5, 2.25},                          // 1.5 + 1.5 * 500 / 1000
                      WreckCase{1.5, 0, 1.5}, WreckCase{2.0, 9, 2.45},  // 2 + 1 * 900 / 2000
                      WreckCase{0.5, 0, 3.0},                           // no whole level: all of it
                      WreckCase{0.5, 7, 3.0}, WreckCase{-1.5, 5, -0.5},  // below 1: last round + 1
                      // 1.5 + 1.5 x 1800 / 1000 = 4.2: never above the wrecks
                      WreckCase{1.5, 9, 3.0, 200}),
    [](const auto& info) {
      const auto& c = info.param;
      return caseName("tl", c.sectorTL, "draw", c.draw, "attackers", c.attackers);
    });

// --- reports, owners and allies ---------------------------------------------------------------

struct CaptureCase {
  double attackerTL;
  double planetTL;
  const char* line;
};

class CaptureTest : public BattleTest, public ::testing::WithParamInterface<CaptureCase> {};

// Slot 0's 100 fighters wipe out the 5 fighters guarding slot 1's planet at tech level 2.0.
TEST_P(CaptureTest, TheWinnerTakesThePlanetAndItsTech) {
  const CaptureCase& c = GetParam();
  SectorView& v = planet(1, 2.0);
  v.morale = 200;
  side(2, 5, 0, 2.0, 10);
  side(1, 100, 0, c.attackerTL, 75);
  Alliance[0].partner = 4;  // the attacker's ally, slot 3, has no ships here
  defaultPlans[0].order[2] = kCatTechLevel;
  settle();
  Draws d;
  d.add(9).add(0);  // slot 0 first
  d.hits(kHit);     // ten hits: at least 150 damage through no defenses
  d.add(5);         // overflow into the garrison's destroyers: it has none
  d.add(4);         // round 2: slot 0 alone finds no target
  v.infoAge = 3;    // what the true sector's byte holds does not reach the copy
  Intel[kSector][0].infoAge = 4;
  EXPECT_EQ(fight(d), 2);
  EXPECT_EQ(Intel[kSector][0].infoAge, 0);
  EXPECT_EQ(v.owner, 0);
  EXPECT_EQ(v.plan.order[2], kCatTechLevel);
  EXPECT_DOUBLE_EQ(v.techLevel, c.planetTL);
  EXPECT_DOUBLE_EQ(v.fleets[1].techLevel, c.planetTL);
  EXPECT_DOUBLE_EQ(v.fleets[4].techLevel, c.planetTL);
  EXPECT_EQ(v.morale, 50);
  EXPECT_EQ(std::string(EventQueue[0].text),
            "There is a battle on Player2s Planet Vulcan. \nInvolving the following fleets.\n"
            "Player1  100 (0)  TL: " +
                std::string(c.attackerTL == 3.0 ? "3.00" : "1.50") +
                "\nPlayer2  005 (0)  TL: 2.00\n");
  EXPECT_EQ(std::string(EventQueue[1].text),
            std::string("Player1 conquests Vulcan\nFollowing Fleets remain:\n") + c.line);
  EXPECT_EQ(EventQueue[1].mask, 1);
  // Without "Unknown Teritory" only slot 0 reads the report, so only slot 0 learns.
  EXPECT_EQ(Intel[kSector][0].owner, 0);
  EXPECT_EQ(Intel[kSector][0].fleets[1].fighters, 100);
  EXPECT_EQ(Intel[kSector][1].owner, 0);
  EXPECT_EQ(Intel[kSector][1].hasPlanet, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, CaptureTest,
                         ::testing::Values(
                             // 2.0 + 1.0 * 100 / 200
                             CaptureCase{3.0, 2.5, "Player1  100 (0)  TL: 2.50\n"},
                             // not higher: the planet keeps 2.0 and the winner takes it
                             CaptureCase{1.5, 2.0, "Player1  100 (0)  TL: 2.00\n"}),
                         [](const auto& info) {
                           const auto& c = info.param;
                           return caseName("attacker", c.attackerTL, "planet", c.planetTL);
                         });

TEST_F(BattleTest, CaptureMoraleIsLimitedFromBelowToo) {
  SectorView& v = planet(1, 2.0);
  v.morale = -20;
  side(2, 5, 0, 2.0, 10);
  side(1, 100, 0, 3.0, 75);
  settle();
  fight(Draws{}.add(9).add(0).hits(kHit).add(5).add(4));
  EXPECT_EQ(v.morale, -50);
}

TEST_F(BattleTest, ASuccessfulDefenceKeepsThePlanet) {
  SectorView& v = planet(1, 1.0);
  v.morale = 200;
  side(2, 50, 0, 1.0, 75);
  side(1, 5, 0, 1.0, 0);
  settle();
  Draws d;
  d.add(0).add(9);  // the garrison first
  d.hits(kHit);     // 51 kills
  d.add(3);         // overflow: 3 * -46 / 10 = -13 destroyers, none left
  d.add(2);         // round 2: the garrison alone
  EXPECT_EQ(fight(d), 2);
  EXPECT_EQ(v.owner, 1);
  EXPECT_EQ(v.morale, 200);
  EXPECT_STREQ(EventQueue[1].text,
               "Player2 keeps  Vulcan\nFollowing Fleets remain:\nPlayer2  050 (0)  TL: 1.00\n");
}

TEST_F(BattleTest, ANeutralPlanetThatHoldsStaysNeutral) {
  planet(kOwnerNeutral, 1.0);
  side(0, 50, 0, 1.0, 75);
  side(1, 5, 0, 1.0, 0);
  settle();
  fight(Draws{}.add(9).add(0).hits(kHit).add(3).add(2));
  EXPECT_STREQ(EventQueue[0].text,
               "There is a battle on the neutral Planet Vulcan. \nInvolving the following "
               "fleets.\nNeutral  050 (0)  TL: 1.00\nPlayer1  005 (0)  TL: 1.00\n");
  EXPECT_STREQ(EventQueue[1].text,
               "Vulcan stays neutral.\nFollowing Fleets remain:\nNeutral  050 (0)  TL: 1.00\n");
  EXPECT_EQ(sector().owner, kOwnerNeutral);
}

// Two allies at a neutral planet: each attacks only the neutral garrison, which fills the
// third place of the order and strikes back at the higher of two equal targets.
TEST_F(BattleTest, AlliesAtANeutralPlanetFightOnlyTheNeutrals) {
  alliesAtANeutralPlanet(100, 100);
  EXPECT_EQ(sector().fleets[0].fighters, 6);
  // Round 1: the tie of 100 against 100 goes to slot 1; round 2: slot 0 has the most left.
  EXPECT_EQ(sector().fleets[1].fighters, 99);
  EXPECT_EQ(sector().fleets[2].fighters, 99);
  EXPECT_EQ(EventQueue[0].mask, 3);
  EXPECT_EQ(Intel[kSector][0].fleets[0].fighters, 6);
  EXPECT_EQ(Intel[kSector][1].fleets[0].fighters, 6);
  EXPECT_EQ(Intel[kSector][2].fleets[0].fighters, 0);
}

// Without an ally of the owner, the neutral entry is on the defending side: neutral ships at a
// player's planet are no enemies of it.
TEST_F(BattleTest, NeutralShipsAtAPlanetWhoseOwnerHasNoAllyCauseNoBattle) {
  planet(1, 1.0);
  side(0, 10, 0, 1.0, 10);
  side(2, 5, 0, 1.0, 10);
  settle();
  EXPECT_EQ(fight(Draws{}), 0);
  EXPECT_EQ(sector().fleets[0].fighters, 10);
  EXPECT_EQ(sector().owner, 1);
}

// An attacker that has no ally skips no side but its own, so it can beat a neutral garrison.
TEST_F(BattleTest, AnAttackerWithoutAnAllyTakesANeutralPlanet) {
  planet(kOwnerNeutral, 1.0);
  side(0, 5, 0, 1.0, 10);
  side(1, 100, 0, 1.0, 75);
  defaultPlans[0].order[1] = kCatDestroyers;
  settle();
  Draws d;
  d.add(0).add(9);  // slot 0 first
  d.hits(kHit);     // 101 hits on the neutral garrison, no defenses
  d.add(5);         // overflow into its destroyers: it has none
  d.add(4);         // round 2: slot 0 alone finds no target
  EXPECT_EQ(fight(d), 2);
  EXPECT_EQ(sector().owner, 0);
  EXPECT_EQ(sector().plan.order[1], kCatDestroyers);
  EXPECT_EQ(sector().fleets[0].fighters, 0);
  EXPECT_STREQ(EventQueue[1].text,
               "Player1 conquests Vulcan\nFollowing Fleets remain:\nPlayer1  100 (0)  TL: 1.00\n");
}

// One enemy: two attacks a round, taken by the garrison and the owner's ally; the enemy, third
// in the order, never strikes.
TEST_F(BattleTest, WithOneEnemyOnlyTheTwoFastestSidesAttack) {
  Options.unknownTeritory = 1;
  planet(1, 1.0);
  Alliance[1].partner = 3;
  Alliance[2].partner = 2;
  side(2, 50, 0, 1.0, 0);
  side(3, 50, 0, 1.0, 0);
  side(1, 5, 0, 1.0, 75);
  settle();
  Draws d;
  for (int round = 0; round < 2; ++round) {
    d.add(0).add(9).add(8);  // order: garrison, ally, enemy
    d.hits(kMiss).hits(kMiss);
  }
  fight(d);
  EXPECT_EQ(sector().fleets[1].fighters, 1);
  EXPECT_EQ(sector().fleets[2].fighters, 50);
  EXPECT_EQ(sector().fleets[3].fighters, 50);
  EXPECT_EQ(EventQueue[0].mask, 7);
  for (int p = 0; p < 3; ++p) EXPECT_EQ(Intel[kSector][p].fleets[2].fighters, 50);
  EXPECT_EQ(Intel[kSector][3].fleets[2].fighters, 0);
}

// Slot 2's 50 destroyers at tech level 2.0 bombard slot 1's planet at 1.25 below 1.0.
TEST_F(BattleTest, BombardmentDestroysThePlanet) {
  Options.unknownTeritory = 1;
  SectorView& v = planet(1, 1.25, 10);
  side(2, 1, 0, 1.25, 30);
  side(3, 0, 50, 2.0, 50);
  settle();
  Draws d;
  d.add(0).add(9);  // slot 2 first
  d.hits(kHit);     // no fighters: 1 hit, 1 / 1.25 is nothing
  d.hits(kMiss);    // 80 strikes: defenses gone, tech level 1.25 - 0.5: destroyed; then one
                    // hit, now against tech level 1.0, takes the garrison's last fighter
  d.add(5);         // round 2: slot 2 alone
  EXPECT_EQ(fight(d), 3);
  EXPECT_EQ(v.hasPlanet, 0);
  EXPECT_STREQ(v.name, "Deep Space");
  EXPECT_DOUBLE_EQ(v.production, 0.0);
  EXPECT_EQ(v.defenses, 0);
  EXPECT_DOUBLE_EQ(v.techLevel, 0.75);  // the sector's level is not reset
  EXPECT_EQ(v.fleets[2].fighters, 0);
  EXPECT_EQ(v.owner, 2);
  EXPECT_STREQ(EventQueue[0].text,
               "There is a battle on Player2s Planet Vulcan. \nInvolving the following fleets.\n"
               "Player2  001 (0)  TL: 1.25\nPlayer3  000 (50)  TL: 2.00\n");
  EXPECT_STREQ(EventQueue[1].text, "Planet Vulcan was destroyed in the battle!");
  EXPECT_STREQ(EventQueue[2].text,
               "Player3 conquests Deep Space\nFollowing Fleets remain:\n"
               "Player3  000 (50)  TL: 2.00\n");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(EventQueue[i].mask, 6);
  EXPECT_EQ(Intel[kSector][1].hasPlanet, 0);
  EXPECT_EQ(Intel[kSector][2].owner, 2);
  EXPECT_EQ(Intel[kSector][0].owner, 0);  // slot 0 was not there
}

// An undefended planet bombarded down to exactly tech level 1.0 is not destroyed: only a level
// below 1 destroys it.
TEST_F(BattleTest, BombardmentDownToTechLevelOneLeavesThePlanet) {
  SectorView& v = planet(1, 1.5);
  side(2, 1, 0, 1.5, 30);
  side(3, 0, 100, 1.0, 50);
  settle();
  Draws d;
  d.add(0).add(9);  // the destroyers first: 10 against trunc(1.5) = 1
  d.hits(kHit);     // no fighters: one hit / 1.5 is nothing
  d.hits(kHit);     // 66 strikes: tech level 1.5 - 1.0 x 100 x 0.005 = 1.0; then 101 hits
                    // take the garrison
  d.add(5);         // round 2: slot 2 alone, no target
  fight(d);
  EXPECT_EQ(v.hasPlanet, 1);
  EXPECT_STREQ(v.name, "Vulcan");
  EXPECT_DOUBLE_EQ(v.techLevel, 1.0);
  EXPECT_DOUBLE_EQ(v.production, 10.0 - 1.0 * 100 * 0.02);
  EXPECT_EQ(v.owner, 2);
}

// Two rounds of 3 strikes, each absorbed strike taking 5 defense points: from 40 the defenses
// hold (40 - 15 - 15 = 10) and nothing else is hurt; from 20 the second round finds them gone
// and erodes tech level and production instead.
TEST_F(BattleTest, BombardmentErodesDefensesThenTechAndProduction) {
  struct Case {
    int32_t defenses, left;
    double techLevel, production;
  };
  const Case cases[] = {{20, 0, 3.0 - 1.0 * 10 * 0.005, 10.0 - 1.0 * 10 * 0.02},
                        {40, 10, 3.0, 10.0}};
  for (const Case& c : cases) {
    SetUp();
    SectorView& v = planet(1, 3.0, c.defenses);
    side(2, 1, 0, 3.0, 30);
    side(3, 0, 10, 1.0, 50);
    settle();
    Draws d;
    for (int round = 0; round < 2; ++round) {
      d.add(0).add(9);  // the enemy first: 10 against 3
      d.hits(kHit);     // 1 hit / 3.0: nothing
      d.hits(kMiss);    // 10 / 3.0 = 3 strikes, 15 defenses each; then 1 hit / 3.0: nothing
      d.hits(kMiss);    // the garrison: 1 hit / 1.0 on no fighters
      d.add(0);         // overflow -1 costs no destroyer
    }
    fight(d);
    EXPECT_EQ(v.defenses, c.left) << c.defenses;
    EXPECT_DOUBLE_EQ(v.techLevel, c.techLevel) << c.defenses;
    EXPECT_DOUBLE_EQ(v.fleets[2].techLevel, v.techLevel) << c.defenses;
    EXPECT_DOUBLE_EQ(v.production, c.production) << c.defenses;
    EXPECT_EQ(v.hasPlanet, 1);
    EXPECT_EQ(v.fleets[3].destroyers, 10);
  }
}

// A defender left with a strength of exactly 1 keeps the planet, although the enemy is stronger.
TEST_F(BattleTest, ADefenderLeftWithStrengthOneKeepsThePlanet) {
  SectorView& v = planet(1, 1.0);
  side(2, 1, 0, 2.0, 0);   // the garrison: the enemy's single hit / 2.0 kills nothing
  side(1, 10, 0, 1.0, 0);  // the enemy
  settle();
  Draws d;
  for (int round = 0; round < 2; ++round) {
    d.add(0).add(9);  // the garrison first (10 x 2.0 against 1)
    d.hits(kMiss);    // one hit: one enemy fighter
    d.hits(kMiss);    // one hit / 2.0: nothing
  }
  EXPECT_EQ(fight(d), 2);
  EXPECT_EQ(v.fleets[2].fighters, 1);
  EXPECT_EQ(v.fleets[1].fighters, 8);
  EXPECT_EQ(v.owner, 1);
  EXPECT_STREQ(EventQueue[1].text,
               "Player2 keeps  Vulcan\nFollowing Fleets remain:\nPlayer1  008 (0)  TL: 1.00\n"
               "Player2  001 (0)  TL: 2.00\n");
}

// Among equal targets the attacker takes the one with the higher index: slot 1's 101 fighters
// are hit first, and when both have 100 left, slot 1 again.
TEST_F(BattleTest, ATieInTheTargetChoiceGoesToTheHigherIndex) {
  alliesAtANeutralPlanet(100, 101);
  EXPECT_EQ(sector().fleets[1].fighters, 100);
  EXPECT_EQ(sector().fleets[2].fighters, 99);
  EXPECT_EQ(sector().fleets[0].fighters, 6);
}

// --- the queue's bounds -----------------------------------------------------------------------

TEST_F(BattleTest, AFullQueueDropsTheReportButTheBattleIsFought) {
  side(1, 10, 0, 1.0, 10);
  copyText(EventQueue[kFarewellEntry].text, "The empire of X has been shattered!");
  EXPECT_EQ(fight(Draws{}.add(3).add(4), 1000), 1000);
  EXPECT_STREQ(EventQueue[kFarewellEntry].text, "The empire of X has been shattered!");
  EXPECT_EQ(EventQueue[kFarewellEntry].mask, 0);
  EXPECT_EQ(sector().owner, 0);
  EXPECT_EQ(Intel[kSector][0].owner, 0);
}

TEST_F(BattleTest, TheLastFreeEntryTakesTheHeader) {
  side(1, 10, 0, 1.0, 10);
  EXPECT_EQ(fight(Draws{}.add(3).add(4), 999), 1000);
  EXPECT_EQ(std::string(EventQueue[999].text).rfind("There is a battle in Deep Space.", 0), 0u);
  EXPECT_EQ(EventQueue[kFarewellEntry].text[0], '\0');
}

TEST_F(BattleTest, ALongReportIsCutToItsEntry) {
  for (int p = 0; p < kPlayerSlots; ++p) copyText(PlayerNames[2 * p], "Twentycharactername!");
  for (int k = 0; k < kFleetSides; ++k) side(k, 1000, 100, 1.0, 10);
  int counter = 0;
  resolveBattles(counter);  // the real generator: only the texts matter here
  EXPECT_EQ(counter, 2);
  EXPECT_EQ(std::strlen(EventQueue[0].text), static_cast<size_t>(kEventTextSize - 1));
  EXPECT_EQ(std::string(EventQueue[0].text).rfind("There is a battle in Deep Space.", 0), 0u);
  EXPECT_EQ(EventQueue[2].text[0], '\0');
}

// A random source that plays back a script, like the game's scripted generator.
class ScriptedBattleRandom : public BattleRandom {
 public:
  explicit ScriptedBattleRandom(std::vector<int> values) : values_(std::move(values)) {}
  int draw() override { return next_ < values_.size() ? values_[next_++] : 0; }
  size_t drawn() const { return next_; }

 private:
  std::vector<int> values_;
  size_t next_ = 0;
};

TEST_F(BattleTest, AFightOnACopyEndsAsTheGamesBattleAndTouchesNothingOfTheGame) {
  // The bombardment case: a planet destroyed and conquered, with draws of every kind.
  Options.unknownTeritory = 1;
  planet(1, 1.25, 10);
  side(2, 1, 0, 1.25, 30);
  side(3, 0, 50, 2.0, 50);
  settle();
  Draws d;
  d.add(0).add(9).hits(kHit).hits(kMiss).add(5);

  SectorView copy = sector();
  const SectorView roundAgo = Galaxy[kSector][1];
  ScriptedBattleRandom random(d.values);
  scriptGameRand({});
  EXPECT_TRUE(fightBattle(copy, roundAgo, random));
  EXPECT_EQ(gameRandDrawCount(), 0);  // the game's generator is not touched
  EXPECT_EQ(random.drawn(), d.values.size());
  EXPECT_EQ(EventQueue[0].text[0], '\0');
  EXPECT_EQ(Intel[kSector][2].owner, 0);
  EXPECT_EQ(sector().hasPlanet, 1);  // the game's sector is as it was

  fight(d);
  EXPECT_NE(copy.morale, sector().morale);  // the report's capture morale is the game's alone
  copy.morale = sector().morale;
  EXPECT_EQ(std::memcmp(&copy, &sector(), sizeof copy), 0);
}

TEST_F(BattleTest, AFightOnACopyWithoutEnemiesChangesNothing) {
  planet(1, 1.0);
  side(2, 10, 0, 1.0, 30);
  SectorView copy = sector();
  ScriptedBattleRandom random({});
  EXPECT_FALSE(fightBattle(copy, Galaxy[kSector][1], random));
  EXPECT_EQ(random.drawn(), 0u);
  EXPECT_EQ(std::memcmp(&copy, &sector(), sizeof copy), 0);
}

}  // namespace
