// The basic computer turn: home, plans, gathering, targets and the three attacks, the rival
// estimate, the plan rules of "Doraperem" and "1010011010" and the dispatch.
#include <cstring>

#include "ai/computer_turn.h"
#include "ai_fixture.h"

namespace {

constexpr int kShips = 0, kDefenses = 1, kProduction = 2, kTL = 3, kDestroyers = 4;
constexpr int kHome = 0;  // sector 000

class BasicTurnTest : public AiTest {
 protected:
  // Slot 0 ("Blade") with its home at 000: TL 1.0, combat rate 40, `garrison` fighters.
  void ownHome(int garrison, int destroyers = 0, double techLevel = 1.0) {
    planet(kHome, 0, techLevel, 40, 10.0);
    ships(kHome, 1, garrison, destroyers, 40, techLevel);
    homeX[0] = homeY[0] = homeZ[0] = 0;
  }
};

TEST_F(BasicTurnTest, AHomeThatCannotBeChosenEndsTheTurnBeforeAnything) {
  // trunc(0.9) x 40 = 0: the only planet never becomes a home.
  playAs(0, kDoraperem, 12);
  planet(55, 0, 0.9, 40, 9.0);
  ships(55, 1, 100);
  planet(56, -1, 1.0, 20);
  const ProductionPlan before = real(55).plan;
  homeX[0] = -1;
  reveal(0);
  scriptGameRand({});
  computerTurn();
  EXPECT_EQ(homeX[0], -1);
  EXPECT_EQ(std::memcmp(&real(55).plan, &before, sizeof before), 0) << "no plan rewritten";
  EXPECT_EQ(fleetsInFlight(), 0);
  expectAllDrawsUsed();
}

TEST_F(BasicTurnTest, TheHomeIsTheFirstOwnPlanetWithTheLargestTechTimesCombatRate) {
  playAs(0, kBlade, 3);
  planet(5, 0, 1.9, 40);    // 1 x 40
  planet(123, 0, 2.5, 30);  // 2 x 30 = 60
  planet(321, 0, 3.0, 20);  // 3 x 20 = 60, later: does not replace
  planet(400, 1, 9.0, 75);  // someone else's
  homeX[0] = -1;
  reveal(0);
  scriptGameRand({1, 1});  // the gathering draws of 005 and 321
  basicTurn();
  EXPECT_EQ(sectorNumber(homeX[0], homeY[0], homeZ[0]), 123);
  expectAllDrawsUsed();
}

TEST_F(BasicTurnTest, AHomeStaysWhileTheSlotStillBelievesItOwnsIt) {
  playAs(0, kBlade, 3);
  planet(5, 0, 5.0, 70);   // a better planet
  planet(77, 1, 1.0, 10);  // really lost to slot 1 ...
  reveal(0);
  known(0, 77).owner = 0;  // ... but the stale copy still shows it as slot 0's
  homeX[0] = 0, homeY[0] = 7, homeZ[0] = 7;
  scriptGameRand({1});  // gathering at 005
  basicTurn();
  EXPECT_EQ(sectorNumber(homeX[0], homeY[0], homeZ[0]), 77);
  expectPlan(real(77).plan, {kProduction, kShips, kTL, kShips, kTL}, {1, 5, 5, 5}, 1);
  EXPECT_EQ(fleetsInFlight(), 0) << "the attacks are skipped";
  expectAllDrawsUsed();
}

TEST_F(BasicTurnTest, RoundsFourAndFiveDifferInForceCutAndHomePlan) {
  struct Case {
    int round;
    std::vector<int> draws;
    int sent;
    int fourthOrder;
    int firstShare;
  };
  // Home garrison 90 at TL 2.0; the target holds 3 fighters at TL 1.0 without defenses.
  // Round 4: a third of 90 goes, uncut. Round 5: 90 - 10 = 80, cut to trunc(3 x 3 / 2) = 4.
  for (const Case& c : {Case{4, {}, 30, kShips, 1}, Case{5, {1}, 4, kDefenses, 5}}) {
    SetUp();
    playAs(0, kBlade, c.round);
    ownHome(90, 2, 2.0);
    planet(1, -1, 1.0, 20, 2.0);
    ships(1, 0, 3);
    reveal(0);
    scriptGameRand(c.draws);
    basicTurn();
    EXPECT_EQ(inFlight(1, 0).fighters, c.sent) << "round " << c.round;
    EXPECT_EQ(inFlight(1, 0).destroyers, 2) << "all home destroyers go with the first attack";
    expectPlan(real(kHome).plan, {kProduction, kShips, kTL, c.fourthOrder, kTL},
               {c.firstShare, 5, 5, 5}, 1);
    expectAllDrawsUsed();
  }
}

TEST_F(BasicTurnTest, TheForceDrawCanSendTheWholeGarrison) {
  playAs(0, kBlade, 8);
  ownHome(50);
  planet(1, -1, 1.0, 20, 2.0);
  ships(1, 0, 20);  // 30 = 20 x 1.5 needed; cut above 3 x 20 = 60, so 50 go uncut
  reveal(0);
  scriptGameRand({0});
  basicTurn();
  EXPECT_EQ(inFlight(1, 0).fighters, 50);
  expectAllDrawsUsed();
}

TEST_F(BasicTurnTest, TheForceDrawIsMadeEvenWithoutTargets) {
  playAs(0, kBlade, 8);
  ownHome(50);
  reveal(0);
  scriptGameRand({5});
  basicTurn();
  EXPECT_EQ(fleetsInFlight(), 0);
  expectAllDrawsUsed();
}

TEST_F(BasicTurnTest, RoundTenRepeatsTheForceOnTheSecondTargetRoundElevenSkipsIt) {
  // Garrison 40: round 10 sends 40 - 20 = 20 to the first target (10 fighters: no cut) and the
  // same 20 again to the second; round 11 sends 18 and stops.
  struct Case {
    int round;
    int first, second;
  };
  for (const Case& c : {Case{10, 20, 20}, Case{11, 18, 0}}) {
    SetUp();
    playAs(0, kBlade, c.round);
    ownHome(40);
    planet(1, -1, 1.0, 20, 0.0);  // distance 1
    ships(1, 0, 10);
    planet(2, -1, 1.0, 20, 0.0);  // distance 2
    ships(2, 0, 10);
    reveal(0);
    scriptGameRand({3});
    basicTurn();
    EXPECT_EQ(inFlight(1, 0).fighters, c.first) << "round " << c.round;
    EXPECT_EQ(inFlight(2, 0).fighters, c.second) << "round " << c.round;
    expectAllDrawsUsed();
  }
}

TEST_F(BasicTurnTest, LaterTargetsCountTheirDefensesAlsoAmongTheShips) {
  // 20 fighters (round 3) take 001; 002 has 10 defenses and no ships: the first target's test
  // would need 0 x 1.5 + 10 = 10, the second's needs (0 + 10) x 1.5 + 10 = 25 > 20, so the
  // turn ends there and 003 is not attacked either.
  playAs(0, kBlade, 3);
  ownHome(60);
  planet(1, -1, 1.0, 20, 0.0);
  planet(2, -1, 1.0, 20, 0.0, 10);
  planet(3, -1, 1.0, 20, 0.0);
  reveal(0);
  scriptGameRand({});
  basicTurn();
  EXPECT_EQ(inFlight(1, 0).fighters, 20);
  EXPECT_EQ(inFlight(2, 0).fighters, 0);
  EXPECT_EQ(inFlight(3, 0).fighters, 0);
  expectAllDrawsUsed();
}

TEST_F(BasicTurnTest, EqualTargetScoresKeepTheEarlierSectorInScanOrder) {
  playAs(0, kBlade, 3);
  ownHome(60, 4);
  planet(10, -1, 1.0, 20, 2.0);  // 010: distance 1, scanned after 001
  planet(1, -1, 1.0, 20, 2.0);   // 001: distance 1
  reveal(0);
  scriptGameRand({});
  basicTurn();
  // Round 3: 20 fighters and every destroyer to the first target, the same 20 to the second.
  EXPECT_EQ(inFlight(1, 0).fighters, 20);
  EXPECT_EQ(inFlight(1, 0).destroyers, 4);
  EXPECT_EQ(inFlight(10, 0).fighters, 20);
  EXPECT_EQ(inFlight(10, 0).destroyers, 0);
  expectAllDrawsUsed();
}

TEST_F(BasicTurnTest, TargetScoreWeighsDistanceGuardsAndProduction) {
  // Slot 1 is the rival (its 500 at 999, no target), so neutral planets get no bonus.
  // 001: 100 + 40 x 50 x 1 / 100 = 120; minus trunc(2 x 1) = 118.
  // 009: 900 - trunc(40 x 20) = 100, better despite the distance.
  // 002 with unknown tech level 0: 200 + 40 x 10 x 1 / 100 - trunc(30 x 0) = 204 (200 if the
  // level 0 were not read as 1.0), behind 020: 200 + 40 x 5 x 1 / 100 = 202.
  playAs(0, kBlade, 3);
  ownHome(300);
  planet(1, -1, 1.0, 40, 2.0);
  ships(1, 0, 50);
  planet(9, -1, 20.0, 40, 40.0);
  planet(2, -1, 1.0, 40, 30.0);
  ships(2, 0, 10);
  planet(20, -1, 1.0, 40, 0.0);
  ships(20, 0, 5);
  planet(999, 1, 1.0, 40, 500.0);
  reveal(0);
  known(0, 999).hasPlanet = 0;
  known(0, 9).ownerFleetCopy.fighters = 0;
  known(0, 2).techLevel = 0.0;
  scriptGameRand({});
  basicTurn();
  // Round 3: 100 to 009 (needs 0), the same 100 to 001 (needs 75), and to 020.
  EXPECT_EQ(inFlight(9, 0).fighters, 100);
  EXPECT_EQ(inFlight(1, 0).fighters, 100);
  EXPECT_EQ(inFlight(20, 0).fighters, 100);
  EXPECT_EQ(inFlight(2, 0).fighters, 0);
  expectAllDrawsUsed();
}

TEST_F(BasicTurnTest, TheRivalsPlanetsScoreTenTimesLower) {
  // Slot 1 holds the most known production: its planet at distance 5 (500 / 10 = 50) beats a
  // neutral one at distance 1 (100).
  playAs(0, kBlade, 3);
  ownHome(30);
  planet(1, -1, 1.0, 20, 0.0);
  planet(5, 1, 1.0, 20, 0.0);
  planet(999, 1, 1.0, 20, 50.0);
  reveal(0);
  known(0, 999).hasPlanet = 0;  // counted for the rival, never a target
  EXPECT_EQ(strongestRival(), 1);
  scriptGameRand({});
  basicTurn();
  EXPECT_EQ(inFlight(5, 0).fighters, 10) << "first target: a third of 30";
  EXPECT_EQ(inFlight(1, 0).fighters, 10);
  expectAllDrawsUsed();
}

TEST_F(BasicTurnTest, StrongestRivalSkipsOwnAllyAndSmallPlanetsAndLosesTiesToNeutral) {
  playAs(2, kBlade, 3);
  Alliance[2].partner = 4;  // slot 3
  planet(1, 2, 1.0, 20, 500.0);
  planet(2, 3, 1.0, 20, 400.0);
  planet(3, 0, 1.0, 20, 0.9);
  planet(4, -1, 1.0, 20, 7.0);
  planet(5, 1, 1.0, 20, 3.5);
  planet(6, 1, 1.0, 20, 3.9);
  reveal(2);
  EXPECT_EQ(strongestRival(), -1) << "slot 1's 3 + 3 = 6 does not beat neutral 7";
  real(6).production = 5.0;
  reveal(2);
  EXPECT_EQ(strongestRival(), 1);
  for (int s = 0; s < kSectorCount; ++s) Intel[s][2].production = 0.0;
  EXPECT_EQ(strongestRival(), -1) << "nothing known";
  planet(7, kRobotSlot, 1.0, 20, 9.0);
  reveal(2);
  EXPECT_EQ(strongestRival(), kRobotSlot) << "the robots' 9 beat slot 1's 8";
}

TEST_F(BasicTurnTest, WhenTheRivalIsNeutralNeutralPlanetsGetTheBonus) {
  playAs(0, kBlade, 3);
  ownHome(30);
  planet(7, 1, 1.0, 20, 0.0);   // 700
  planet(9, -1, 1.0, 20, 5.0);  // 900 / 10 - 5 = 85
  reveal(0);
  scriptGameRand({});
  basicTurn();
  EXPECT_EQ(inFlight(9, 0).fighters, 10);
  EXPECT_EQ(inFlight(7, 0).fighters, 10);
}

TEST_F(BasicTurnTest, GatheringAmounts) {
  struct Case {
    const char* what;
    int round, F, H;
    bool planet;
    std::vector<int> draws;  // gathering draw (if any), then the attack force draw
    int sent;
  };
  const Case cases[] = {
      {"more than the home copy: only the excess", 10, 60, 50, true, {7}, 10},
      {"F - 2R", 10, 30, 50, true, {1, 7}, 10},
      {"draw hits: F - R", 10, 30, 50, true, {0, 7}, 20},
      {"draw hits after round 50: F - 50", 60, 100, 200, true, {0, 7}, 50},
      {"negative: nothing", 60, 100, 200, true, {1, 7}, 0},
      {"deep space: everything", 10, 30, 50, false, {1, 7}, 30},
      {"deep space with an excess: the excess", 10, 60, 50, false, {7}, 10},
      {"no fighters: the draw is still made", 10, 0, 50, true, {1, 7}, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    playAs(0, kBlade, c.round);
    ownHome(c.H);
    const int colony = 555;
    if (c.planet) {
      planet(colony, 0, 1.0, 40);
    } else {
      real(colony).owner = 0;  // a lone fleet's deep-space sector
    }
    ships(colony, 1, c.F, 3);
    reveal(0);
    scriptGameRand(c.draws);
    basicTurn();
    EXPECT_EQ(inFlight(kHome, 0).fighters, c.sent) << c.what;
    EXPECT_EQ(inFlight(kHome, 0).destroyers, c.sent > 0 ? 3 : 0) << c.what;
    expectPlan(real(colony).plan, {kProduction, kTL, kShips, kDefenses, kDestroyers}, {2, 2, 10, 5},
               1);
    expectAllDrawsUsed();
  }
}

TEST_F(BasicTurnTest, DoraperemPlansEveryPlanetItBelievesItsOwn) {
  playAs(0, kDoraperem, 3);
  ownHome(0);
  planet(300, 0, 1.0, 40, 900.0);
  planet(301, 1, 1.0, 40, 31.0);
  reveal(0);
  known(0, 301).owner = 0;  // stale copy
  scriptGameRand({1});      // gathering at 300
  computerTurn();
  // 900 / 3 = 300 keeps its low 8 bits: 44. Entries 3 and 4 keep the basic turn's codes.
  expectPlan(real(300).plan, {kProduction, kTL, kShips, kDefenses, kShips}, {44, 44, 0, 0}, 1);
  expectPlan(real(301).plan, {kProduction, kTL, 0, 0, kShips}, {10, 10, 0, 0}, 1);
  expectPlan(real(kHome).plan, {kProduction, kTL, kTL, kShips, kShips}, {3, 3, 0, 0}, 1);
}

TEST_F(BasicTurnTest, BinaryPlanRuleUsesTheTrueOwners) {
  playAs(0, kBinaryPlayer, 3);
  ownHome(0);
  planet(300, 0, 1.0, 40, 5.0);
  planet(301, 0, 1.0, 40, 17.5);
  reveal(0);
  known(0, 301).owner = 1;  // a stale copy changes nothing here
  scriptGameRand({1, 1});   // gathering at 300 and 301
  computerTurn();
  expectPlan(real(300).plan, {kProduction, kDefenses, kTL, kDefenses, kShips}, {5, 0, 0, 0}, 1);
  expectPlan(real(301).plan, {kProduction, kDefenses, kTL, kDefenses, kShips}, {5, 5, 5, 0}, 1);
  expectPlan(real(kHome).plan, {kProduction, kDefenses, kTL, kShips, kShips}, {5, 3, 3, 0}, 1);
}

TEST_F(BasicTurnTest, DispatchPlaysUnknownComputerTypesAsBlade) {
  struct Case {
    uint8_t type;
    bool plays;
  };
  for (const Case& c : {Case{kNoPlayer, false}, Case{kHumanPlayer, false}, Case{kBlade, true},
                        Case{7, true}, Case{255, true}}) {
    SetUp();
    playAs(0, c.type, 3);
    ownHome(30);
    planet(1, -1, 1.0, 20, 2.0);
    reveal(0);
    scriptGameRand({});
    computerTurn();
    EXPECT_EQ(inFlight(1, 0).fighters, c.plays ? 10 : 0) << int(c.type);
    const int firstOrder = c.plays ? kProduction : 0;
    EXPECT_EQ(real(kHome).plan.order[0], firstOrder) << int(c.type);
  }
}

TEST_F(BasicTurnTest, AliensAndRobotsPlayAsDoraperemAnd1010011010) {
  // The aliens' home is the attacked planet, which is not theirs: with no planet of their own
  // they get no home and do nothing else.
  playAs(kAlienSlot, kDoraperem, 30);
  planet(456, 1, 1.0, 40, 12.0);
  homeX[kAlienSlot] = 4, homeY[kAlienSlot] = 5, homeZ[kAlienSlot] = 6;
  reveal(kAlienSlot);
  scriptGameRand({});
  computerTurn();
  EXPECT_EQ(homeX[kAlienSlot], -1);
  EXPECT_EQ(real(456).plan.order[0], 0);
  expectAllDrawsUsed();

  // The robots, holding a revolted planet, plan it by the 1010011010 rule.
  playAs(kRobotSlot, kBinaryPlayer, 30);
  planet(789, kRobotSlot, 1.0, 40, 12.0);
  reveal(kRobotSlot);
  scriptGameRand({1});  // the attack force draw
  computerTurn();
  EXPECT_EQ(sectorNumber(homeX[kRobotSlot], homeY[kRobotSlot], homeZ[kRobotSlot]), 789);
  expectPlan(real(789).plan, {kProduction, kDefenses, kTL, kDefenses, kShips}, {5, 4, 4, 0}, 1);
  expectAllDrawsUsed();
}

TEST_F(BasicTurnTest, ACurrentPlayerOutsideTheSlotsDoesNothing) {
  currentPlayer = -1;
  scriptGameRand({});
  computerTurn();
  currentPlayer = 6;
  computerTurn();
  EXPECT_EQ(strongestRival(), -1);
  EXPECT_EQ(fleetsInFlight(), 0);
  expectAllDrawsUsed();
}

}  // namespace
