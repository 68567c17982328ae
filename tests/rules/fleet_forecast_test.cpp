// The forecast of the send-fleet screen: the arrival round and the chance to take a planet.
#include "rules/fleet_forecast.h"

#include <gtest/gtest.h>

#include <cstring>

#include "ai/headless_game.h"
#include "rules/fleets.h"
#include "state/transit_index.h"
#include "support/case_names.h"
#include "support/game_fixture.h"

namespace {

constexpr int kSender = 0;
constexpr int kEnemy = 1;
constexpr int kAlly = 2;

class FleetForecastTest : public GameTest {
 protected:
  static constexpr int kSource = 123;  // (1, 2, 3)
  static constexpr int kTarget = 456;  // (4, 5, 6)

  void SetUp() override {
    GameTest::SetUp();
    PlayerType[kSender] = kHumanPlayer;
    PlayerType[kEnemy] = kBlade;
    PlayerType[kAlly] = kBlade;
    roundNumber = 7;
    // The sender's own ships at the source, in the game and in its own knowledge.
    for (SectorView* v : {&Galaxy[kSource][0], &Intel[kSource][kSender]}) {
      v->hasPlanet = 1;
      v->owner = kSender;
      Fleet& own = v->fleets[kSender + 1];
      own.fighters = 5000;
      own.destroyers = 100;
      own.techLevel = 1.0;
      own.combatRate = 50;
    }
    for (int s = 0; s < kSectorCount; ++s)
      for (int p = 0; p < kPlayerSlots; ++p) Intel[s][p].owner = kOwnerNone;
  }

  // The target as the sender knows it: a planet of `owner` with a garrison.
  SectorView& knownPlanet(int8_t owner, int fighters, int destroyers, int defenses = 0) {
    SectorView& v = Intel[kTarget][kSender];
    v = SectorView{};
    v.hasPlanet = 1;
    v.owner = owner;
    v.techLevel = 1.0;
    v.combatRate = 100;
    v.defenses = defenses;
    if (owner == kOwnerNone) return v;  // deep space has no garrison
    Fleet& g = v.fleets[owner + 1];
    g.fighters = fighters;
    g.destroyers = destroyers;
    g.techLevel = 1.0;
    g.combatRate = 100;
    return v;
  }

  FleetForecast forecast(int fighters, int destroyers, int target = kTarget) {
    return forecastFleet(kSender, kSource, target, fighters, destroyers);
  }
};

// --- the arrival round -------------------------------------------------------------------------

struct ArrivalCase {
  int target;        // sector number
  double techLevel;  // of the sender's ships at the source, as it knows them
  int32_t expected;  // roundNumber is 7
};

class ArrivalRoundTest : public FleetForecastTest,
                         public ::testing::WithParamInterface<ArrivalCase> {};

TEST_P(ArrivalRoundTest, IsTheRoundOfTheRoundStepThatBringsTheFleet) {
  const ArrivalCase& c = GetParam();
  Intel[kSource][kSender].fleets[kSender + 1].techLevel = c.techLevel;
  EXPECT_EQ(forecast(10, 0, c.target).arrivalRound, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArrivalRoundTest,
    ::testing::Values(ArrivalCase{223, 1.0, 8},   // distance 1: one turn
                      ArrivalCase{233, 1.0, 9},   // sqrt(2) at 1.0: two turns
                      ArrivalCase{233, 1.5, 8},   // sqrt(2) at 1.5: one turn
                      ArrivalCase{123, 1.0, 8},   // the same sector: the next round step too
                      ArrivalCase{423, 1.0, 10},  // distance 3 at 1.0: three turns
                      ArrivalCase{423, 3.0, 8},   // exactly one turn at 3.0, not two
                      ArrivalCase{423, 0.0, 10},  // a level below 1.0 travels at 1.0
                      ArrivalCase{999, 1.0, 20}),
    [](const auto& info) {
      const auto& c = info.param;
      return caseName("target", c.target, "tl", c.techLevel);
    });  // sqrt(8² + 7² + 6²) = 12.2: 13 turns

TEST_F(FleetForecastTest, TheArrivalRoundIsTheRoundTheLaunchedFleetArrivesIn) {
  for (int target : {123, 223, 233, 999}) {
    SCOPED_TRACE(target);
    resetGameState();
    SetUp();
    const int32_t expected = forecast(10, 0, target).arrivalRound;
    currentPlayer = kSender;
    launchFleet(1, 2, 3, sectorX(target), sectorY(target), sectorZ(target), 10, 0);
    // The round steps: roundNumber goes up, then the fleets move.
    int32_t arrived = -1;
    for (int step = 0; step < 20 && arrived < 0; ++step) {
      roundNumber += 1;
      int counter = 0;
      moveFleets(counter);
      if (Galaxy[target][0].fleets[kSender + 1].fighters == (target == kSource ? 4990 + 10 : 10))
        arrived = roundNumber;
    }
    EXPECT_EQ(arrived, expected);
  }
}

// --- the chance to take a planet ---------------------------------------------------------------

TEST_F(FleetForecastTest, SureAndHopelessFightsGiveHundredAndZero) {
  struct Case {
    const char* what;
    int8_t owner;
    int garrison;  // fighters, tech level 1.0, combat rate 100
    int fighters;  // sent, tech level 1.0, combat rate 50
    int expected;
    int third = 0;  // fighters of slot 3 known at the target, tech level 1.0, combat rate 100
  };
  const Case cases[] = {
      // One defending fighter hits at most twice; 1000 fighters kill it with their least hit.
      {"cannot lose", kEnemy, 1, 1000, 100},
      // One fighter kills at most two of 1000 in each of its attacks.
      {"cannot win", kEnemy, 1000, 1, 0},
      {"nobody defends", kOwnerNeutral, 0, 1, 100},
      {"no ships sent", kOwnerNeutral, 0, 0, 0},
      // The planet changes hands in every battle, but to slot 3, not to the sender.
      {"a much stronger third empire", kEnemy, 1, 1000, 0, 100000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    knownPlanet(c.owner, c.garrison, 0);
    Fleet& third = Intel[kTarget][kSender].fleets[3 + 1];
    third.fighters = c.third;
    third.techLevel = 1.0;
    third.combatRate = 100;
    const FleetForecast f = forecast(c.fighters, 0);
    EXPECT_TRUE(f.hasChance);
    EXPECT_EQ(f.chancePercent, c.expected);
  }
}

TEST_F(FleetForecastTest, AnEvenFightIsNeitherSureNorHopeless) {
  // Two combat rounds against 100 fighters that hit more often than the attackers.
  knownPlanet(kEnemy, 100, 0);
  const int even = forecast(250, 0).chancePercent;
  EXPECT_GT(even, 0);
  EXPECT_LT(even, 100);
  // More ships, better odds.
  EXPECT_GT(forecast(400, 0).chancePercent, even);
  EXPECT_LT(forecast(150, 0).chancePercent, even);
  // The same numbers give the same chance.
  EXPECT_EQ(forecast(250, 0).chancePercent, even);
}

TEST_F(FleetForecastTest, AGarrisonIsSyncedWithItsPlanetBeforeTheBattles) {
  knownPlanet(kEnemy, 100, 0);
  const int synced = forecast(250, 0).chancePercent;
  Intel[kTarget][kSender].fleets[kEnemy + 1].combatRate = 10;  // the planet's is 100
  EXPECT_EQ(forecast(250, 0).chancePercent, synced);
}

TEST_F(FleetForecastTest, ASlowFleetJoinsOwnShipsAtTheTargetWithTechLevelOne) {
  knownPlanet(kEnemy, 100, 0);
  Fleet& waiting = Intel[kTarget][kSender].fleets[kSender + 1];
  waiting.fighters = 100;
  waiting.techLevel = 3.0;
  waiting.combatRate = 50;
  Fleet& own = Intel[kSource][kSender].fleets[kSender + 1];
  const int atOne = forecast(150, 0).chancePercent;
  own.techLevel = 0.5;  // the launch sends it at tech level 1
  EXPECT_EQ(forecast(150, 0).chancePercent, atOne);
}

// --- the joint forecast with own fleets already in flight ------------------------------------

class JointForecastTest : public FleetForecastTest {
 protected:
  // From (1, 2, 3) to (4, 5, 6) at tech level 1: sqrt(27) = 5.2, six turns, round 13.
  static constexpr int32_t kArrival = 13;

  void SetUp() override {
    FleetForecastTest::SetUp();
    Intel[kSource][kSender].fleets[kSender + 1].combatRate = 127;
  }

  // A fleet of `owner` already in flight to the target with `turns` still to go.
  void inFlight(int slot, int fighters, int turns, int owner = kSender) {
    FleetSlot& f = TransitTable[kTarget][slot];
    f.fighters = fighters;
    f.turnsLeft = static_cast<uint8_t>(turns);
    f.techLevel = 1.0;
    f.combatRate = 127;
    f.owner = static_cast<int8_t>(owner);
    noteTransitSlot(kTarget, slot);
  }

  // 250 defending fighters at tech level 1 with a planet of combat rate 0 (one hit in 100).
  void weakGarrison() {
    knownPlanet(kEnemy, 250, 0);
    Intel[kTarget][kSender].combatRate = 0;
  }
};

TEST_F(JointForecastTest, OnlyOwnFleetsArrivingInTheSameRoundAreCounted) {
  weakGarrison();
  inFlight(0, 110, 6);          // round 13: joined
  inFlight(1, 500, 7);          // round 14: one round later, not joined
  inFlight(2, 500, 5);          // round 12: one round earlier, not joined
  inFlight(3, 500, 6, kEnemy);  // someone else's
  inFlight(5, 120, 6);          // round 13 again, after a free slot
  const FleetForecast f = forecast(100, 0);
  EXPECT_EQ(f.arrivalRound, kArrival);
  EXPECT_EQ(f.jointFleets, 2);
}

TEST_F(JointForecastTest, AJointStrikeWinsWhereEachFleetAloneLoses) {
  // A fleet of F fighters hits at most F + 1 times in each of its two attacks: alone 100, 110
  // or 120 fighters kill at most 2 * 121 = 242 of the 250. Together the 330 fighters hit
  // about 33 times for every one of their 20 draws that succeeds (64 in 100), and eight
  // draws already kill the garrison: fewer than eight come in about one battle of a hundred,
  // and the garrison's rare hits cost a few dozen ships at most.
  weakGarrison();
  for (int fighters : {100, 110, 120}) {
    SCOPED_TRACE(fighters);
    EXPECT_EQ(forecast(fighters, 0).chancePercent, 0);
  }
  inFlight(0, 110, 6);
  inFlight(1, 120, 6);
  const FleetForecast f = forecast(100, 0);
  EXPECT_EQ(f.jointFleets, 2);
  EXPECT_EQ(f.chancePercent, 0);  // the new fleet alone still loses
  EXPECT_GE(f.jointChancePercent, 95);
  EXPECT_LT(f.jointChancePercent, 100);  // some battles are lost: the dice were thrown
}

TEST_F(JointForecastTest, AFleetOneRoundLaterDoesNotHelp) {
  weakGarrison();
  inFlight(0, 110, 6);
  inFlight(1, 120, 7);  // arrives after the battle of round 13
  const FleetForecast f = forecast(100, 0);
  EXPECT_EQ(f.jointFleets, 1);
  // 210 fighters at 21 hits a draw need 12 of the 20 draws: a fight, not a sure thing.
  EXPECT_GT(f.jointChancePercent, 0);
  EXPECT_LT(f.jointChancePercent, 95);
}

TEST_F(JointForecastTest, NothingToTakeOrNothingInFlightGivesNoJointChance) {
  struct Case {
    const char* what;
    int8_t owner;
    int turns;  // of the fleet in flight with 500 fighters
    int expectedFleets;
    int expectedChance;
  };
  const Case cases[] = {
      {"own planet", kSender, 6, 0, 0},
      {"nothing in flight that round", kEnemy, 8, 0, 0},
      // One fighter of the garrison against 500 and one: taken in every battle.
      {"a sure strike", kEnemy, 6, 1, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    knownPlanet(c.owner, 1, 0);
    inFlight(0, 500, c.turns);
    const FleetForecast f = forecast(1, 0);
    EXPECT_EQ(f.jointFleets, c.expectedFleets);
    EXPECT_EQ(f.jointChancePercent, c.expectedChance);
  }
}

TEST_F(JointForecastTest, NeitherDrawsFromTheGameNorChangesIt) {
  weakGarrison();
  Galaxy[kTarget][0] = Intel[kTarget][kSender];
  inFlight(0, 110, 6);
  inFlight(1, 120, 6);
  const uint64_t before = hashGameState();
  scriptGameRand({});
  const FleetForecast f = forecast(100, 0);
  EXPECT_GT(f.jointChancePercent, 0);
  EXPECT_EQ(gameRandDrawCount(), 0);
  EXPECT_EQ(hashGameState(), before);
}

TEST(ChancePercentTest, RoundsButKeepsZeroAndHundredForNoneAndAll) {
  struct Case {
    int won, expected;
  };
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 1}, Case{200, 50}, Case{398, 99},
                       Case{399, 99}, Case{400, 100}}) {
    EXPECT_EQ(chancePercentOf(c.won, kForecastBattles), c.expected) << c.won;
  }
}

TEST_F(FleetForecastTest, TheChanceComesFromWhatTheSenderKnows) {
  knownPlanet(kEnemy, 1, 0);
  // In truth the planet holds 100000 fighters, but the sender saw only one.
  Galaxy[kTarget][0] = Intel[kTarget][kSender];
  Galaxy[kTarget][0].fleets[kEnemy + 1].fighters = 100000;
  EXPECT_EQ(forecast(1000, 0).chancePercent, 100);
}

TEST_F(FleetForecastTest, ThereIsNoChanceLineWhereThereIsNothingToTake) {
  Alliance[kSender].partner = kAlly + 1;
  Alliance[kAlly].partner = kSender + 1;
  struct Case {
    const char* what;
    bool planet;
    int8_t owner;
    bool expected;
  };
  const Case cases[] = {
      {"deep space", false, kOwnerNone, false},      {"own planet", true, kSender, false},
      {"ally's planet", true, kAlly, false},         {"enemy planet", true, kEnemy, true},
      {"neutral planet", true, kOwnerNeutral, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    knownPlanet(c.owner, 10, 0);
    Intel[kTarget][kSender].hasPlanet = c.planet ? 1 : 0;
    EXPECT_EQ(forecast(10, 0).hasChance, c.expected);
  }
}

TEST_F(FleetForecastTest, APlanetHiddenByTheFogHasNoChanceLine) {
  Galaxy[kTarget][0].hasPlanet = 1;
  Galaxy[kTarget][0].owner = kEnemy;
  EXPECT_FALSE(forecast(10, 0).hasChance);
}

TEST_F(FleetForecastTest, NeitherDrawsFromTheGameNorChangesIt) {
  knownPlanet(kEnemy, 100, 20, 50);
  Galaxy[kTarget][0] = Intel[kTarget][kSender];
  const uint64_t before = hashGameState();
  scriptGameRand({});
  const FleetForecast f = forecast(500, 20);
  EXPECT_GT(f.chancePercent, 0);  // battles were fought, and won
  EXPECT_LT(f.chancePercent, 100);
  EXPECT_EQ(gameRandDrawCount(), 0);
  EXPECT_EQ(hashGameState(), before);
}

}  // namespace
