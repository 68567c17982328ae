/*
 * Drives the events that strike planets at random: alien attacks, morale swings, economy changes
 * and revolts. Each test places planets in an otherwise empty galaxy, scripts the exact random
 * numbers, calls one event function and then checks the planet, the message and its mask. The
 * numbers are consumed in a fixed order, usually x, y and z of the sector before the details of
 * the event. Checking that the script was used up therefore also shows where an event breaks off
 * early.
 */
#include "rules/random_events.h"

#include <cstring>
#include <string>

#include "state/game_rand.h"
#include "support/case_names.h"
#include "support/game_fixture.h"

namespace {

class RandomEventsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    for (int p = 0; p < 2 * kPlayerSlots; ++p) copyText(PlayerNames[p], kDefaultPlayerNames[p]);
    // Slot numbers start at 0, so an owner left at zero would hand all of deep space to slot 0.
    for (auto& views : Galaxy) views[0].owner = kOwnerNone;
  }

  // A planet of `owner` at (x, y, z) with a garrison of `fighters`.
  SectorView& planet(int x, int y, int z, int owner, const char* name, int fighters = 10) {
    // Returns a reference into Galaxy itself, so values changed through it before the event are
    // what the event sees, and later reads show its result.
    SectorView& v = Galaxy[sectorNumber(x, y, z)][0];
    v.hasPlanet = 1;
    v.owner = static_cast<int8_t>(owner);
    copyText(v.name, name);
    v.techLevel = 2.0;
    v.production = 10.0;
    v.combatRate = 30;
    // A neutral planet has owner -1, which puts its garrison in fleet entry 0; slot p uses entry p
    // + 1.
    v.fleets[owner + 1].fighters = fighters;
    return v;
  }

  // Both directions matter: a leftover means the event stopped too early, an overrun that it drew
  // more than expected.
  void expectAllDrawsUsed() {
    EXPECT_EQ(gameRandRemaining(), 0);
    EXPECT_EQ(gameRandOverruns(), 0);
  }

  // Passed to the event functions by reference. It is the index of the next queue entry and so,
  // starting from 0, the number of messages queued.
  int counter = 0;
};

// --- Alien attack ----------------------------------------------------------------------------

struct AlienCase {
  // The round, option and draws of one attack, followed by the fleet they should produce.
  int round;
  bool simpleRules;
  int fighterDraw, rateDraw1, rateDraw2;
  int fighters, combatRate;
  double techLevel;
};

class AlienAttackTest : public RandomEventsTest, public ::testing::WithParamInterface<AlienCase> {};

// Fighters are the cube of a tenth of the round plus the draw: round 39 gives 3 * 3 * 3 + 1 = 28.
// The combat rate is the sum of two draws, and the tech level is 10 plus a fiftieth of the round,
// or 1.0 with simple rules.
TEST_P(AlienAttackTest, FillsTheFirstFreeSlotOfThePlanetsSector) {
  const AlienCase& c = GetParam();
  Options.alienAttacks = 1;
  Options.simpleRules = c.simpleRules;
  roundNumber = c.round;
  planet(3, 4, 5, 1, "Vulcan");
  // An occupied first entry makes the fleet go to the second one and has to survive untouched.
  TransitTable[345][0].fighters = 7;  // in use
  scriptGameRand({3, 4, 5, c.fighterDraw, c.rateDraw1, c.rateDraw2});

  alienAttack(counter);

  const FleetSlot& slot = TransitTable[345][1];
  EXPECT_EQ(slot.fighters, c.fighters);
  EXPECT_EQ(slot.destroyers, 0);
  EXPECT_EQ(slot.combatRate, c.combatRate);
  EXPECT_NEAR(slot.techLevel, c.techLevel, 1e-6);
  EXPECT_EQ(slot.turnsLeft, 5);
  EXPECT_EQ(slot.owner, kAlienSlot);
  EXPECT_EQ(PlayerType[kAlienSlot], kDoraperem);
  // The attacked sector becomes the home of the aliens, who own no planet yet.
  EXPECT_EQ(homeX[kAlienSlot], 3);
  EXPECT_EQ(homeY[kAlienSlot], 4);
  EXPECT_EQ(homeZ[kAlienSlot], 5);
  EXPECT_EQ(counter, 0);  // no message announces it
  expectAllDrawsUsed();
}

INSTANTIATE_TEST_SUITE_P(Rounds, AlienAttackTest,
                         ::testing::Values(AlienCase{30, false, 0, 0, 0, 27, 0, 10.6},
                                           AlienCase{30, false, 99, 24, 24, 126, 48, 10.6},
                                           AlienCase{30, true, 5, 3, 4, 32, 7, 1.0},
                                           AlienCase{39, false, 1, 2, 3, 28, 5, 10.78},
                                           AlienCase{1, false, 10, 0, 1, 10, 1, 10.02},
                                           AlienCase{100, false, 0, 12, 12, 1000, 24, 12.0},
                                           // 101 cubed is below the largest ship count
                                           AlienCase{1010, false, 7, 0, 0, 1030308, 0, 30.2}),
                         [](const auto& info) {
                           const auto& c = info.param;
                           return caseName("round", c.round, "simple", c.simpleRules, "draws",
                                           c.fighterDraw, c.rateDraw1, c.rateDraw2);
                         });

TEST_F(RandomEventsTest, AlienAttackOnDeepSpaceDoesNothing) {
  Options.alienAttacks = 1;
  roundNumber = 30;
  scriptGameRand({2, 2, 2});
  alienAttack(counter);
  // Without a planet the attack ends after the three sector draws, and the aliens are not brought
  // into play.
  EXPECT_EQ(PlayerType[kAlienSlot], kNoPlayer);
  EXPECT_EQ(TransitTable[222][0].fighters, 0);
  expectAllDrawsUsed();
}

TEST_F(RandomEventsTest, AlienAttackDrawsNothingWhenTheOptionIsOff) {
  planet(0, 0, 0, 1, "Vulcan");
  scriptGameRand({});
  alienAttack(counter);
  EXPECT_EQ(gameRandDrawCount(), 0);
  EXPECT_EQ(PlayerType[kAlienSlot], kNoPlayer);
}

TEST_F(RandomEventsTest, AlienAttackDrawsAllNineDigitsWhateverTheExtents) {
  Options.alienAttacks = 1;
  Options.plain2DMap = 1;
  maxZ = 0;
  planet(9, 9, 9, 1,
         "Outside");  // no planet can be there in a flat galaxy; the draw still reaches it
  // Each number is reduced modulo 10 whatever maxZ is, so 39 becomes z 9 even in a flat galaxy.
  // The economy event, in contrast, respects the extents.
  scriptGameRand({19, 29, 39, 0, 0, 0});
  alienAttack(counter);
  EXPECT_EQ(TransitTable[999][0].owner, kAlienSlot);
  expectAllDrawsUsed();
}

TEST_F(RandomEventsTest, AlienAttackWithEveryTransitSlotInUseOnlyWakesTheAliens) {
  Options.alienAttacks = 1;
  roundNumber = 30;
  planet(1, 2, 3, 0, "Dirt");
  // One destroyer is enough to mark an entry as used, even with no fighters in it.
  for (FleetSlot& slot : TransitTable[123]) slot.destroyers = 1;
  // With no free entry no fleet is made up, so the three draws for its size and combat rate do not
  // happen.
  scriptGameRand({1, 2, 3});
  alienAttack(counter);
  EXPECT_EQ(PlayerType[kAlienSlot], kDoraperem);
  EXPECT_EQ(homeX[kAlienSlot], 1);
  for (const FleetSlot& slot : TransitTable[123]) EXPECT_EQ(slot.fighters, 0);
  expectAllDrawsUsed();
}

// --- Morale events ---------------------------------------------------------------------------

struct MoraleCase {
  // The planet before the event, the number drawn, and what should be left afterwards.
  int morale, combatRate;
  int draw;  // -1: no draw expected
  int newRate, newMorale;
  const char* message;  // nullptr: none
};

class MoraleEventTest : public RandomEventsTest,
                        public ::testing::WithParamInterface<MoraleCase> {};

// Morale of 200 or more raises the combat rate, -200 or less lowers it, and 199 either way does
// nothing. A draw of 3 changes the rate by 4, and the result stays between 1 and 75. A planet
// already at the limit in question draws nothing and keeps its morale.
TEST_P(MoraleEventTest, PullsMoraleBackAndMovesTheCombatRate) {
  const MoraleCase& c = GetParam();
  Options.unknownTeritory = 1;
  SectorView& v = planet(2, 0, 7, 2, "Bajor");
  v.morale = c.morale;
  v.combatRate = static_cast<int8_t>(c.combatRate);
  if (c.draw >= 0)
    scriptGameRand({c.draw});
  else
    scriptGameRand({});

  moraleEvents(counter);

  EXPECT_EQ(v.combatRate, c.newRate);
  // Morale moves 100 towards zero, so an extreme value can trigger the event again in later
  // rounds.
  EXPECT_EQ(v.morale, c.newMorale);
  if (c.message) {
    // The garrison takes over the new rate together with the planet.
    EXPECT_EQ(v.fleets[3].combatRate, c.newRate);
    ASSERT_EQ(counter, 1);
    EXPECT_STREQ(EventQueue[0].text, c.message);
    EXPECT_EQ(EventQueue[0].mask, 1 << 2);
  } else {
    EXPECT_EQ(counter, 0);
  }
  expectAllDrawsUsed();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MoraleEventTest,
    ::testing::Values(
        MoraleCase{250, 70, 0, 71, 150, "Superb Moral on Bajor!\nCombatrate increases to 71"},
        MoraleCase{250, 70, 9, 75, 150, "Superb Moral on Bajor!\nCombatrate increases to 75"},
        MoraleCase{250, 75, -1, 75, 250, nullptr},
        MoraleCase{200, 30, 3, 34, 100, "Superb Moral on Bajor!\nCombatrate increases to 34"},
        MoraleCase{199, 30, -1, 30, 199, nullptr},
        MoraleCase{-200, 30, 4, 25, -100, "Weak Moral on Bajor!\nCombatrate drops to 25"},
        MoraleCase{-250, 5, 9, 1, -150, "Weak Moral on Bajor!\nCombatrate drops to 1"},
        MoraleCase{-250, 1, -1, 1, -250, nullptr}, MoraleCase{-199, 30, -1, 30, -199, nullptr}),
    [](const auto& info) {
      const auto& c = info.param;
      return caseName("morale", c.morale, "rate", c.combatRate, "draw", c.draw);
    });

TEST_F(RandomEventsTest, MoraleEventsScanInGridOrderAndHideNeutralPlanetsUnderFog) {
  Options.unknownTeritory = 1;
  // Later in the grid but created first: sector 10 comes after sector 9, so the first draw belongs
  // to Early. It gains 1 + 1 = 2 and Late gains 2 + 1 = 3.
  SectorView& late = planet(0, 1, 0, 3, "Late");
  SectorView& early = planet(0, 0, 9, kOwnerNeutral, "Early");
  late.morale = 300;
  early.morale = 300;
  scriptGameRand({1, 2});
  moraleEvents(counter);
  ASSERT_EQ(counter, 2);
  EXPECT_STREQ(EventQueue[0].text, "Superb Moral on Early!\nCombatrate increases to 32");
  EXPECT_EQ(EventQueue[0].mask, 0);
  EXPECT_STREQ(EventQueue[1].text, "Superb Moral on Late!\nCombatrate increases to 33");
  EXPECT_EQ(EventQueue[1].mask, 1 << 3);
  EXPECT_EQ(early.fleets[0].combatRate, 32);
  expectAllDrawsUsed();
}

TEST_F(RandomEventsTest, MoraleMessagesGoToSlotZeroWithoutFog) {
  planet(4, 4, 4, 3, "Hoth").morale = -400;
  scriptGameRand({0});
  moraleEvents(counter);
  ASSERT_EQ(counter, 1);
  // Bit 0 addresses slot 0 although slot 3 owns the planet, because without the fog the reports
  // are gathered there.
  EXPECT_EQ(EventQueue[0].mask, 1);
  EXPECT_EQ(Galaxy[444][0].morale, -300);
}

// --- Economy and artifacts -------------------------------------------------------------------

TEST_F(RandomEventsTest, StrongEconomyRaisesProduction) {
  Options.unknownTeritory = 1;
  SectorView& v = planet(5, 6, 7, 1, "Yavin");
  v.production = 10.7;
  // After the sector, 0 selects a strong economy and 3 raises production by 3 + 1 = 4. The message
  // shows just the whole part of 14.7.
  scriptGameRand({5, 6, 7, 0, 3});
  economyEvent(counter);
  EXPECT_DOUBLE_EQ(v.production, 14.7);
  ASSERT_EQ(counter, 1);
  EXPECT_STREQ(EventQueue[0].text, "Strong Economy on Yavin!\nProduction increases to 14");
  EXPECT_EQ(EventQueue[0].mask, 1 << 1);
  expectAllDrawsUsed();
}

TEST_F(RandomEventsTest, CrisisCanTakeProductionBelowZero) {
  SectorView& v = planet(5, 6, 7, 1, "Yavin");
  v.production = 3.5;
  // 1 selects the crisis and 5 takes away 5 + 1 = 6. There is no floor at zero, and -2.5 is
  // reported as -2 because the fraction is dropped.
  scriptGameRand({5, 6, 7, 1, 5});
  economyEvent(counter);
  EXPECT_DOUBLE_EQ(v.production, -2.5);
  EXPECT_STREQ(EventQueue[0].text, "Economical crisis on Yavin!\nProduction decreases to -2");
  EXPECT_EQ(EventQueue[0].mask, 1);
  expectAllDrawsUsed();
}

TEST_F(RandomEventsTest, ArtifactRaisesTheTechLevelOfPlanetAndGarrison) {
  SectorView& v = planet(0, 0, 1, 0, "Dirt");
  // 2 selects the artifact, and the last number counts in tenths: 15 adds 1.5.
  scriptGameRand({0, 0, 1, 2, 15});
  economyEvent(counter);
  EXPECT_DOUBLE_EQ(v.techLevel, 3.5);
  EXPECT_DOUBLE_EQ(v.fleets[1].techLevel, 3.5);
  EXPECT_STREQ(EventQueue[0].text, "Alien artifacts found on Dirt!\nTL increases to 3.50");
  expectAllDrawsUsed();
}

TEST_F(RandomEventsTest, ArtifactOfNothingIsStillReported) {
  SectorView& v = planet(0, 0, 1, 0, "Dirt");
  scriptGameRand({0, 0, 1, 2, 20});
  economyEvent(counter);
  EXPECT_DOUBLE_EQ(v.techLevel, 2.0);
  EXPECT_STREQ(EventQueue[0].text, "Alien artifacts found on Dirt!\nTL increases to 2.00");
}

TEST_F(RandomEventsTest, NoArtifactAndNoFurtherDrawWithSimpleRules) {
  Options.simpleRules = 1;
  SectorView& v = planet(0, 0, 1, 0, "Dirt");
  // The kind of event is still drawn, but with simple rules the amount is not, so the script ends
  // after four numbers.
  scriptGameRand({0, 0, 1, 2});
  economyEvent(counter);
  EXPECT_DOUBLE_EQ(v.techLevel, 2.0);
  EXPECT_EQ(counter, 0);
  expectAllDrawsUsed();
}

TEST_F(RandomEventsTest, EconomyEventDrawsWithinTheExtents) {
  Options.plain2DMap = 1;
  maxZ = 0;
  SectorView& v = planet(3, 8, 0, 2, "Flat");
  // x and y wrap at 10, so 13 and 28 become 3 and 8. The final 0 still raises production by 1.
  scriptGameRand({13, 28, 7, 0, 0});  // z = 7 % 1 = 0
  economyEvent(counter);
  EXPECT_DOUBLE_EQ(v.production, 11.0);
  expectAllDrawsUsed();
}

TEST_F(RandomEventsTest, EconomyEventInDeepSpaceDrawsOnlyTheSector) {
  scriptGameRand({4, 4, 4});
  economyEvent(counter);
  EXPECT_EQ(counter, 0);
  expectAllDrawsUsed();
}

// --- Revolts ---------------------------------------------------------------------------------

TEST_F(RandomEventsTest, NoRevoltInTheFirstThreeRounds) {
  Options.planetsCanRevolt = 1;
  planet(0, 0, 0, 1, "Vulcan");
  // Round 3 is the last quiet one. No draw may happen up to then, or the random sequence of the
  // other events would shift.
  for (int round = 0; round <= 3; ++round) {
    roundNumber = round;
    scriptGameRand({});
    revoltEvent(counter);
    EXPECT_EQ(gameRandDrawCount(), 0);
  }
}

TEST_F(RandomEventsTest, RevoltDrawsTheSideEvenInDeepSpace) {
  Options.planetsCanRevolt = 1;
  roundNumber = 4;
  // The fourth number, the side the people would join, is drawn before the planet is looked for.
  // The loyalty draw is not reached in deep space.
  scriptGameRand({1, 1, 1, 3});
  revoltEvent(counter);
  EXPECT_EQ(counter, 0);
  expectAllDrawsUsed();
}

TEST_F(RandomEventsTest, GoodMoraleHoldsTheRevoltOff) {
  Options.planetsCanRevolt = 1;
  Options.unknownTeritory = 1;
  roundNumber = 10;
  PlayerType[0] = PlayerType[1] = kHumanPlayer;
  SectorView& v = planet(1, 2, 3, 1, "Vulcan");
  v.morale = 50;
  // The last number is compared with morale: 49 is below 50, so the planet stays loyal. Holding
  // out costs 25 morale.
  scriptGameRand({1, 2, 3, 0, 49});
  revoltEvent(counter);
  EXPECT_EQ(v.morale, 25);
  EXPECT_EQ(v.owner, 1);
  ASSERT_EQ(counter, 1);
  EXPECT_STREQ(EventQueue[0].text,
               "Some people on Vulcan tried to revolt.\nBut thanks to good morale the majority "
               "held loyalty\nto the empire of Player2.");
  EXPECT_EQ(EventQueue[0].mask, 1 << 1);
  expectAllDrawsUsed();
}

TEST_F(RandomEventsTest, FailedRevoltOnANeutralPlanetNamesTheNeutralSide) {
  Options.planetsCanRevolt = 1;
  Options.unknownTeritory = 1;
  roundNumber = 10;
  PlayerType[0] = kHumanPlayer;
  // The owner is -1 here, so the name in the message cannot come from the player names and has to
  // be the fixed word for the neutral side.
  SectorView& v = planet(1, 2, 3, kOwnerNeutral, "Hoth");
  v.morale = 99;
  scriptGameRand({1, 2, 3, 0, 98});
  revoltEvent(counter);
  EXPECT_EQ(v.morale, 74);
  EXPECT_STREQ(EventQueue[0].text,
               "Some people on Hoth tried to revolt.\nBut thanks to good morale the majority "
               "held loyalty\nto the empire of Neutral.");
  EXPECT_EQ(EventQueue[0].mask, 0);
}

TEST_F(RandomEventsTest, PeopleRevoltToAnotherEmpire) {
  Options.planetsCanRevolt = 1;
  Options.unknownTeritory = 1;
  roundNumber = 10;
  PlayerType[1] = PlayerType[2] = PlayerType[3] = kHumanPlayer;
  defaultPlans[2] = ProductionPlan{{1, 2, 3, 4}, {4, 3, 2, 1, 0}, 1};
  SectorView& v = planet(6, 0, 2, 1, "Melmac", 30);
  v.fleets[2].destroyers = 2;
  v.fleets[3].fighters = 5;  // the new side's ships merge with the garrison
  v.fleets[4].fighters = 4;  // slot 3: fighters only, not told
  v.fleets[5].fighters = 1;  // slot 4: fighters and destroyers, told
  v.fleets[5].destroyers = 1;
  // A morale of 10 against a draw of 10 is the boundary: the draw has to be below morale for the
  // planet to hold, so this one revolts.
  v.morale = 10;
  Intel[602][1].infoAge = 4;
  scriptGameRand({6, 0, 2, 6, 10});  // side 6 % 4 = slot 2

  revoltEvent(counter);

  EXPECT_EQ(v.owner, 2);
  EXPECT_EQ(v.fleets[2].fighters, 0);
  EXPECT_EQ(v.fleets[2].destroyers, 0);
  // The old garrison of 30 fighters joins the 5 that the new owner already had there.
  EXPECT_EQ(v.fleets[3].fighters, 35);
  EXPECT_EQ(v.fleets[3].destroyers, 2);
  // The planet takes over the new owner's default plan, not the plan it worked by before.
  EXPECT_EQ(v.plan.order[0], 4);
  EXPECT_EQ(v.plan.absolute, 1);
  ASSERT_EQ(counter, 1);
  EXPECT_STREQ(EventQueue[0].text, "The people on Melmac revolt. They ally with Player3.");
  // Old owner, new owner and slot 4. A third party is told if it has both fighters and destroyers
  // in the sector, which slot 3 does not.
  EXPECT_EQ(EventQueue[0].mask, (1 << 1) | (1 << 2) | (1 << 4));
  EXPECT_EQ(Intel[602][1].owner, 2);
  // The former owner sees the sector as it is now, with its information age reset from 4 to 0.
  EXPECT_EQ(Intel[602][1].infoAge, 0);
  EXPECT_EQ(Intel[602][1].fleets[3].fighters, 35);
  EXPECT_EQ(PlayerType[kRobotSlot], kNoPlayer);
  expectAllDrawsUsed();
}

TEST_F(RandomEventsTest, RevoltForAnUnusedSlotGoesToTheRobots) {
  Options.planetsCanRevolt = 1;
  roundNumber = 4;
  PlayerType[0] = kHumanPlayer;  // slot 3 is not in play
  SectorView& v = planet(9, 9, 9, 0, "Dirt", 12);
  v.fleets[1].destroyers = 3;
  v.morale = -5;
  // Keeps a copy of the plan, since a planet that falls to the robots goes on with it instead of
  // getting a default one.
  ProductionPlan before = v.plan = ProductionPlan{{9, 9, 9, 9}, {1, 1, 1, 1, 1}, 0};
  scriptGameRand({9, 9, 9, 3, 0});

  revoltEvent(counter);

  EXPECT_EQ(v.owner, kRobotSlot);
  EXPECT_EQ(PlayerType[kRobotSlot], kBinaryPlayer);
  EXPECT_EQ(v.fleets[6].fighters, 12);
  EXPECT_EQ(v.fleets[6].destroyers, 3);
  EXPECT_EQ(v.fleets[1].fighters, 0);
  EXPECT_EQ(std::memcmp(&v.plan, &before, sizeof before), 0);
  // The first planet the robots take becomes their home.
  EXPECT_EQ(homeX[kRobotSlot], 9);
  EXPECT_EQ(homeY[kRobotSlot], 9);
  EXPECT_EQ(homeZ[kRobotSlot], 9);
  EXPECT_EQ(Intel[999][0].owner, kRobotSlot);
  EXPECT_STREQ(EventQueue[0].text, "The robots on Dirt revolt.");
  EXPECT_EQ(EventQueue[0].mask, 1);
  expectAllDrawsUsed();
}

TEST_F(RandomEventsTest, PeopleRisingAgainstTheirOwnRulerJoinTheRobotsAndTheOwnerIsToldOnce) {
  Options.planetsCanRevolt = 1;
  Options.unknownTeritory = 1;
  roundNumber = 20;
  PlayerType[1] = kHumanPlayer;
  SectorView& v = planet(0, 5, 0, 1, "Earth", 8);
  // The side drawn is the planet's own ruler, slot 1. Joining it would change nothing, so the
  // planet goes to the robots.
  scriptGameRand({0, 5, 0, 1, 99});
  revoltEvent(counter);
  EXPECT_EQ(v.owner, kRobotSlot);
  EXPECT_EQ(v.fleets[6].fighters, 8);
  EXPECT_EQ(EventQueue[0].mask, 1 << 1);  // the owner's bit once, not added twice
}

TEST_F(RandomEventsTest, RobotPlanetRevoltingKeepsItsGarrison) {
  Options.planetsCanRevolt = 1;
  roundNumber = 20;
  PlayerType[kRobotSlot] = kBinaryPlayer;
  // Old and new owner use the same fleet entry here. Adding the garrison to the new side and then
  // clearing the old one would wipe it out or double it, so the counts have to come through
  // unchanged.
  SectorView& v = planet(0, 5, 0, kRobotSlot, "Cylon", 8);
  v.fleets[6].destroyers = 2;
  scriptGameRand({0, 5, 0, 2, 0});  // slot 2 not in play: the robots again
  revoltEvent(counter);
  EXPECT_EQ(v.owner, kRobotSlot);
  EXPECT_EQ(v.fleets[6].fighters, 8);
  EXPECT_EQ(v.fleets[6].destroyers, 2);
  EXPECT_STREQ(EventQueue[0].text, "The robots on Cylon revolt.");
}

TEST_F(RandomEventsTest, NeutralPlanetRevoltsToAnEmpire) {
  Options.planetsCanRevolt = 1;
  Options.unknownTeritory = 1;
  roundNumber = 5;
  PlayerType[0] = kHumanPlayer;
  SectorView& v = planet(2, 2, 2, kOwnerNeutral, "Enwor", 6);
  // Morale is 0, so even a draw of 0 is not below it and the revolt succeeds.
  scriptGameRand({2, 2, 2, 0, 0});
  revoltEvent(counter);
  EXPECT_EQ(v.owner, 0);
  EXPECT_EQ(v.fleets[1].fighters, 6);
  EXPECT_EQ(v.fleets[0].fighters, 0);
  // The neutral side has no bit of its own, so just the new owner, slot 0, is told.
  EXPECT_EQ(EventQueue[0].mask, 1);
  EXPECT_STREQ(EventQueue[0].text, "The people on Enwor revolt. They ally with Player1.");
}

}  // namespace
