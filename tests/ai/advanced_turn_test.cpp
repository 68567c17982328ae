// The "Azrael" and "Roderick" turns, planByProduction and the withdrawal.
#include "ai/advanced_turn.h"

#include "ai/computer_turn.h"
#include "ai_fixture.h"

namespace {

constexpr int kShips = 0, kDefenses = 1, kProduction = 2, kTL = 3, kDestroyers = 4;
constexpr int kHome = 0;

class AdvancedTurnTest : public AiTest {
 protected:
  // Slot 0's home at 000 (TL 1.0, combat rate 40) with `fighters` of its own there.
  void ownHome(int fighters, int destroyers = 0, double production = 10.0) {
    planet(kHome, 0, 1.0, 40, production);
    ships(kHome, 1, fighters, destroyers);
    homeX[0] = homeY[0] = homeZ[0] = 0;
  }
};

TEST_F(AdvancedTurnTest, AzraelPlaysTheBasicTurnAtRound19AndItsOwnFromRound20) {
  struct Case {
    int round;
    std::vector<int> draws;
    int sent;
  };
  // Round 19 (basic): 100 - 38 = 62 after one draw, cut to 3 x 10 = 30.
  // Round 20: reserve 80 leaves 20, cut to min(10 x 10, 20) = 20; no draw with fog off.
  for (const Case& c : {Case{19, {1}, 30}, Case{20, {}, 20}}) {
    SetUp();
    playAs(0, kAzrael, c.round);
    ownHome(100);
    planet(1, -1, 1.0, 20, 0.0, 10);
    reveal(0);
    scriptGameRand(c.draws);
    computerTurn();
    EXPECT_EQ(inFlight(1, 0).fighters, c.sent) << "round " << c.round;
    if (c.round == 19)
      expectPlan(real(kHome).plan, {kProduction, kShips, kTL, kDefenses, kTL}, {5, 5, 5, 5}, 1);
    else
      expectPlan(real(kHome).plan, {kProduction, kShips, kTL, kDefenses, kDefenses}, {3, 5, 3, 10},
                 1);
    expectAllDrawsUsed();
  }
}

TEST_F(AdvancedTurnTest, TheAzraelTurnPlaysForAnySlotOnRequest) {
  // The map screen's 'a' key: a human slot at round 20 plays the "Azrael" turn (reserve 80).
  playAs(0, kHumanPlayer, 20);
  ownHome(100);
  planet(1, -1, 1.0, 20, 0.0, 10);
  reveal(0);
  scriptGameRand({});
  azraelTurn();
  EXPECT_EQ(inFlight(1, 0).fighters, 20);
  computerTurn();  // its own turn is a human's: nothing more
  EXPECT_EQ(inFlight(1, 0).fighters, 20);
  expectAllDrawsUsed();
}

TEST_F(AdvancedTurnTest, AzraelHomePlanSwitchesToDestroyersFrom500Defenses) {
  playAs(0, kAzrael, 20);
  ownHome(0, 0, 900.0);
  real(kHome).defenses = 500;
  reveal(0);
  scriptGameRand({});
  azraelTurn();
  // trunc(900 / 3) = 300 keeps its low 8 bits.
  expectPlan(real(kHome).plan, {kProduction, kShips, kTL, kDefenses, kDestroyers}, {44, 5, 44, 10},
             1);
}

TEST_F(AdvancedTurnTest, AzraelChoosesItsHomeAmongItsOwnAndItsAllysPlanets) {
  playAs(0, kAzrael, 20);
  Alliance[0] = {2, 5, 5};
  Alliance[1] = {1, 5, 5};
  planet(5, 0, 1.0, 40);
  ships(5, 1, 30, 2);
  planet(6, 0, 1.0, 40);
  ships(6, 1, 100, 1);
  planet(7, 1, 3.0, 50);  // the ally's: 150
  ships(7, 1, 0);
  planet(8, 2, 9.0, 75);  // an enemy's
  reveal(0);
  scriptGameRand({});
  azraelTurn();
  EXPECT_EQ(sectorNumber(homeX[0], homeY[0], homeZ[0]), 7);
  EXPECT_EQ(real(7).plan.order[0], 0) << "the ally's planet keeps its plan";
  // 005 and 006 get their colony plans; 005 sends 30 - 40 < 0: nothing; 006 sends 60 and its
  // destroyer to the ally's planet.
  expectPlan(real(5).plan, {kProduction, kTL, kShips, kDefenses, kDestroyers}, {4, 2, 20, 5}, 1);
  expectPlan(real(6).plan, {kProduction, kTL, kShips, kDefenses, kDestroyers}, {4, 2, 20, 5}, 1);
  EXPECT_EQ(inFlight(7, 0).fighters, 60);
  EXPECT_EQ(inFlight(7, 0).destroyers, 1);
  EXPECT_EQ(fleetsInFlight(), 1);
}

TEST_F(AdvancedTurnTest, AzraelWithoutAnyHomeEndsAfterTheReview) {
  playAs(0, kAzrael, 30);
  planet(5, 0, 0.5, 40);  // value 0
  ships(5, 1, 500);
  planet(6, 1, 1.0, 40);
  ships(6, 2, 9000);  // overwhelming: no withdrawal happens without a home
  reveal(0);
  scriptGameRand({});
  azraelTurn();
  EXPECT_EQ(homeX[0], -1);
  EXPECT_EQ(fleetsInFlight(), 0);
  expectAllDrawsUsed();
}

TEST_F(AdvancedTurnTest, Defenses351WithoutDestroyersAtHomeKeepTheForceForTheNextTarget) {
  struct Case {
    int homeDestroyers;
    int firstFighters, firstDestroyers, secondFighters;
    int defenses = 351;
  };
  // Force 1000 - 80 = 920. First target 001 (351 defenses, score 333): cut to
  // min(3510, 920) = 920, but with fewer than 351 / 100 = 3 destroyers at home nothing goes
  // and 920 remain for 004 (50 defenses, score 444): min(500, 920) with 50 / 25 destroyers.
  // At 350 defenses the home needs no destroyers: all 920 go, with the home's 2 destroyers.
  for (const Case& c : {Case{2, 0, 0, 500}, Case{3, 920, 3, 0}, Case{2, 920, 2, 0, 350}}) {
    SetUp();
    playAs(0, kAzrael, 20);
    ownHome(1000, c.homeDestroyers);
    planet(1, -1, 1.0, 20, 0.0, c.defenses);
    planet(4, -1, 1.0, 20, 0.0, 50);
    reveal(0);
    scriptGameRand({});
    azraelTurn();
    EXPECT_EQ(inFlight(1, 0).fighters, c.firstFighters) << c.homeDestroyers;
    EXPECT_EQ(inFlight(1, 0).destroyers, c.firstDestroyers) << c.homeDestroyers;
    EXPECT_EQ(inFlight(4, 0).fighters, c.secondFighters) << c.homeDestroyers;
    EXPECT_EQ(inFlight(4, 0).destroyers, c.secondFighters > 0 ? 2 : 0);
    expectAllDrawsUsed();
  }
}

TEST_F(AdvancedTurnTest, AzraelWithdrawsWhenTheFirstTargetIsTooStrong) {
  playAs(0, kAzrael, 20);
  ownHome(100);
  planet(1, 1, 1.0, 40, 0.0);
  ships(1, 2, 50);  // 50 x 1.5 = 75 > 20
  planet(9, 0, 1.0, 40);
  ships(9, 1, 10);  // 400 of strength
  ships(9, 3, 30);  // against 1200: withdrawn
  reveal(0);
  scriptGameRand({});
  azraelTurn();
  EXPECT_EQ(inFlight(1, 0).fighters, 0);
  EXPECT_EQ(inFlight(kHome, 0).fighters, 10);
}

TEST_F(AdvancedTurnTest, AzraelCandidatesIncludeSectorsWithHostileFighters) {
  // Deep space with 5 fighters of slot 1 at distance 1: 100 + 40 x 1 x 5 / 100 = 102.
  // An own besieged planet at distance 1 would cost 10000; a neutral planet at distance 2: 200.
  playAs(0, kAzrael, 20);
  ownHome(100);
  real(1).owner = 1;
  ships(1, 2, 5, 0, 40);
  real(1).combatRate = 40;
  planet(10, 0, 1.0, 40);
  ships(10, 1, 1000);
  ships(10, 3, 1);
  planet(2, -1, 1.0, 20, 0.0);
  reveal(0);
  scriptGameRand({});
  azraelTurn();
  // First target 001: S = 20 against 5 x 1.5 = 7.5; cut (50 < 20 is false): all 20 go.
  EXPECT_EQ(inFlight(1, 0).fighters, 20);
  EXPECT_EQ(inFlight(2, 0).fighters, 0) << "nothing left over: withdrawal and end";
}

TEST_F(AdvancedTurnTest, AzraelFogDrawReducesTheReserveOnlyWithoutHostilesAtHome) {
  struct Case {
    int draw;
    int hostileAtHome;
    int sent;
  };
  // Own 100 at home, R = 20: normally 100 - 80 = 20; a hit makes it 100 - 40 = 60. The draw
  // is made either way. A hostile fighter at home makes the home itself the first target
  // (score 0): 10 of the 20 go there and the other 10 to 001.
  for (const Case& c : {Case{0, 0, 60}, Case{1, 0, 20}, Case{0, 1, 10}}) {
    SetUp();
    Options.unknownTeritory = 1;
    playAs(0, kAzrael, 20);
    ownHome(100);
    if (c.hostileAtHome) ships(kHome, 3, c.hostileAtHome);
    planet(1, -1, 1.0, 20, 0.0);
    reveal(0);
    known(0, 1).defenses = 10;  // what the slot believes: cut to min(10 x 10, n)
    scriptGameRand({c.draw});
    azraelTurn();
    EXPECT_EQ(inFlight(1, 0).fighters, c.sent) << c.draw << " " << c.hostileAtHome;
    expectAllDrawsUsed();
  }
}

TEST_F(AdvancedTurnTest, EvacuateBringsOutmatchedShipsHomeUnlessAFleetIsOnTheWay) {
  for (bool underway : {false, true}) {
    SetUp();
    playAs(0, kAzrael, 20);
    ownHome(100);
    const int s = 123;
    planet(s, 1, 1.0, 40);
    ships(s, 1, 10, 2);  // own 40 x 10 = 400
    ships(s, 2, 25);     // hostile 40 x 25 / 1.0 = 1000: 400 < 1000 / 2
    if (underway) {
      TransitTable[s][7].owner = 0;
      TransitTable[s][7].fighters = 1;
      TransitTable[s][7].turnsLeft = 2;
    }
    reveal(0);
    evacuate();
    EXPECT_EQ(inFlight(kHome, 0).fighters, underway ? 0 : 10);
    EXPECT_EQ(inFlight(kHome, 0).destroyers, underway ? 0 : 2);
  }
}

TEST_F(AdvancedTurnTest, EvacuateWeighsTheDefendersEntryByThePlanetsDefenses) {
  // Defenses 250 at TL 2.0 against tech level 10: factor (10 - 50 x 2 x 0.01) / 10 = 0.9.
  // Own 40 x 10 = 400; the owner's garrison 40 x 20 / 0.9 = 888, and 888 / 2 = 444 > 400:
  // withdrawn. Without defenses 800 / 2 = 400 is not above 400: stays.
  for (int defenses : {250, 0}) {
    SetUp();
    playAs(0, kAzrael, 20);
    ownHome(100);
    planet(55, 1, 2.0, 40, 5.0, defenses);
    ships(55, 1, 10);
    ships(55, 2, 20, 0, 40, 1.0);
    reveal(0);
    evacuate();
    EXPECT_EQ(inFlight(kHome, 0).fighters, defenses ? 10 : 0) << defenses;
  }
}

TEST_F(AdvancedTurnTest, EvacuateIncludesTheHome) {
  playAs(0, kAzrael, 20);
  ownHome(10);
  ships(kHome, 2, 1000);
  reveal(0);
  evacuate();
  EXPECT_EQ(inFlight(kHome, 0).fighters, 10);
}

TEST_F(AdvancedTurnTest, RoderickPlaysBasicBeforeRound50) {
  playAs(0, kRoderick, 49);
  ownHome(0);
  reveal(0);
  scriptGameRand({1});  // the basic force draw
  computerTurn();
  expectPlan(real(kHome).plan, {kProduction, kShips, kTL, kDefenses, kTL}, {5, 5, 5, 5}, 1);
  expectAllDrawsUsed();
}

TEST_F(AdvancedTurnTest, RoderickNeverGathersFromASectorUnderFire) {
  for (int hostile : {0, 3}) {
    SetUp();
    playAs(0, kRoderick, 50);
    ownHome(0);
    planet(300, 0, 1.0, 40);
    ships(300, 1, 200, 4);  // 200 - 100 = 100 to send
    if (hostile) ships(300, 2, hostile);
    reveal(0);
    scriptGameRand({});
    computerTurn();
    EXPECT_EQ(inFlight(kHome, 0).fighters, hostile ? 0 : 100) << hostile;
    EXPECT_EQ(inFlight(kHome, 0).destroyers, hostile ? 0 : 4) << hostile;
    expectPlan(real(300).plan, {kDestroyers, kTL, kShips, kDefenses, kProduction}, {5, 10, 50, 5},
               0);
    expectPlan(real(kHome).plan, {kProduction, kShips, kTL, kDestroyers, kDefenses},
               {50, 5, 25, 10}, 0);
    expectAllDrawsUsed();
  }
}

TEST_F(AdvancedTurnTest, RoderickAttacksWithoutWithdrawingAndNeedsDestroyersAbove70) {
  struct Case {
    int defenses, homeDestroyers;
    int sentFighters, sentDestroyers;
  };
  // Garrison 300, R = 50: 100 go. 80 defenses need 80 / 20 = 4 destroyers at home for a cut
  // attack, which then sends min(800, 100) fighters and 80 / 5 = 16 destroyers (all 4 there).
  // Without it the force is kept for 555, which is far too strong: the turn just ends.
  for (const Case& c : {Case{80, 3, 0, 0}, Case{80, 4, 100, 4}, Case{70, 0, 100, 0}}) {
    SetUp();
    playAs(0, kRoderick, 50);
    ownHome(300, c.homeDestroyers);
    planet(1, -1, 1.0, 20, 0.0, c.defenses);
    planet(555, 2, 1.0, 40, 0.0);  // no production known: the rival is neutral
    ships(555, 1, 1);
    ships(555, 3, 1000);  // outmatched: Roderick never withdraws
    reveal(0);
    scriptGameRand({});
    computerTurn();
    EXPECT_EQ(inFlight(1, 0).fighters, c.sentFighters) << c.defenses << "/" << c.homeDestroyers;
    EXPECT_EQ(inFlight(1, 0).destroyers, c.sentDestroyers);
    EXPECT_EQ(inFlight(kHome, 0).fighters, 0);
    expectAllDrawsUsed();
  }
}

TEST_F(AdvancedTurnTest, PlanByProduction) {
  struct Case {
    double production;
    int round;
    std::vector<int> order, shares;
  };
  const std::vector<int> normal = {kProduction, kTL, kShips, kDefenses, kDestroyers};
  const std::vector<int> rich = {kProduction, kTL, kDestroyers, kDefenses, kShips};
  const Case cases[] = {
      {30.9, 49, normal, {4, 2, 20, 5}},   {30.9, 50, normal, {10, 2, 15, 5}},
      {30.9, 99, normal, {10, 2, 15, 5}},  {-3.0, 100, normal, {20, 2, 10, 5}},
      {31.0, 20, normal, {20, 5, 20, 10}}, {50.9, 20, normal, {20, 5, 20, 10}},
      {51.0, 20, normal, {25, 5, 20, 10}}, {61.0, 20, normal, {30, 5, 20, 10}},
      {70.9, 20, normal, {30, 5, 20, 10}}, {71.0, 20, rich, {23, 5, 25, 10}},
      {900.0, 20, rich, {44, 5, 25, 10}},
  };
  for (const Case& c : cases) {
    SetUp();
    roundNumber = c.round;
    planet(42, 0, 1.0, 40, c.production);
    planByProduction(0, 4, 2);
    const ProductionPlan& plan = real(42).plan;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(plan.order[i], c.order[i]) << c.production;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(plan.shares[i], c.shares[i]) << c.production;
    EXPECT_EQ(plan.absolute, 1);
  }
}

}  // namespace
