/*
 * Runs one production round on a single prepared planet and compares the result with hand-computed
 * numbers. A test sets up the planet and its plan, adjusts last round's view or the options where
 * needed, and then calls run, which returns how many messages were queued. The plan is worked
 * through line by line against a shrinking remainder, and its fifth line has no share of its own
 * but takes what is left. The expected values therefore depend on the order of the lines as much
 * as on their amounts.
 */
#include "rules/production.h"

#include <string>

#include "rules/event_queue.h"
#include "support/case_names.h"
#include "support/game_fixture.h"

namespace {

// Sector 345 is an arbitrary place; the other sectors stay as the base fixture left them.
constexpr int kSector = 345;

class ProductionTest : public GameTest {
 protected:
  // A planet of `owner` with the given production and tech level, unchanged since last round.
  SectorView& planet(int8_t owner, double production, double tl = 1.5) {
    SectorView& v = Galaxy[kSector][0];
    v.hasPlanet = 1;
    copyText(v.name, "Bajor");
    v.owner = owner;
    v.production = production;
    v.techLevel = tl;
    v.combatRate = 25;
    // Last round's view is a copy, so growth is measured from the same values. Tests that need
    // another baseline overwrite view 1 after this call, not before it.
    Galaxy[kSector][1] = v;
    return v;
  }
  // Takes at most four shares and five category codes. A shorter list leaves the remaining entries
  // as they were, and a test may still change single entries afterwards.
  static void setPlan(SectorView& v, std::initializer_list<uint8_t> shares,
                      std::initializer_list<uint8_t> order, uint8_t absolute = 0) {
    int i = 0;
    for (uint8_t s : shares) v.plan.shares[i++] = s;
    i = 0;
    for (uint8_t c : order) v.plan.order[i++] = c;
    v.plan.absolute = absolute;
  }
  int run() {
    // The counter starts at 0 on each run, so a second run in the same test writes its messages
    // from entry 0 again.
    int counter = 0;
    runProduction(counter);
    return counter;
  }
};

TEST_F(ProductionTest, PercentPlanSpendsEachLineInOrder) {
  SectorView& v = planet(1, 10.0);
  // Of an output of 10, 50 % buys 5 fighters and 30 % buys 3 defenses; the last line puts the
  // remaining 2 into destroyer progress.
  setPlan(v, {50, 30, 0, 0},
          {kCatShips, kCatDefenses, kCatProduction, kCatTechLevel, kCatDestroyers});
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(v.fleets[2].fighters, 5);
  EXPECT_EQ(v.defenses, 3);
  EXPECT_EQ(v.destroyerProgress, 2);
  EXPECT_DOUBLE_EQ(v.production, 10.0);
  EXPECT_DOUBLE_EQ(v.techLevel, 1.5);
}

TEST_F(ProductionTest, AllyShareComesFirstAndPercentagesUseTheWholeOutput) {
  SectorView& v = planet(1, 10.0);
  // The ally gets 20 % of 10 = 2 fighters first. The owner's 50 % is still taken from 10 and not
  // from the remaining 8, which gives 5 and leaves 3.
  Alliance[1] = {4, 20, 0};  // ally is slot 3
  setPlan(v, {50, 30, 0, 0},
          {kCatShips, kCatDefenses, kCatProduction, kCatTechLevel, kCatDestroyers});
  run();
  EXPECT_EQ(v.fleets[4].fighters, 2);
  EXPECT_EQ(v.fleets[2].fighters, 5);
  EXPECT_EQ(v.defenses, 3);  // asks for 3 with 3 left: takes all that is left
  EXPECT_EQ(v.destroyerProgress, 0);
  // The ally's ships in the sector are synchronised with the planet, owner byte included.
  EXPECT_EQ(v.fleets[4].combatRate, 25);
  EXPECT_DOUBLE_EQ(v.fleets[4].techLevel, 1.5);
  // The ally's fleet entry ends up with the planet owner's number, not with the ally's.
  EXPECT_EQ(v.fleets[4].owner, 1);
}

TEST_F(ProductionTest, ALineWhoseAmountIsNotBelowTheRestTakesItAll) {
  SectorView& v = planet(0, 10.0);
  // After 4 fighters 6 points remain, and the second line asks for exactly 6 and empties the pool.
  // The lines asking for 7 and 9 then find nothing and add nothing.
  setPlan(v, {4, 6, 7, 9}, {kCatShips, kCatDefenses, kCatShips, kCatShips, kCatDefenses}, 1);
  run();
  EXPECT_EQ(v.fleets[1].fighters, 4);
  EXPECT_EQ(v.defenses, 6);
}

TEST_F(ProductionTest, AbsoluteAmountsBelowTheRest) {
  SectorView& v = planet(0, 20.0);
  // 4 + 6 leaves 10 of the 20, and the fifth line turns them into destroyer progress.
  setPlan(v, {4, 6, 0, 0}, {kCatShips, kCatDefenses, kCatShips, kCatShips, kCatDestroyers}, 1);
  run();
  EXPECT_EQ(v.fleets[1].fighters, 4);
  EXPECT_EQ(v.defenses, 6);
  EXPECT_EQ(v.destroyerProgress, 10);
}

// One growth step: production now, production last round, the points spent on it and the
// production expected afterwards.
struct GrowthCase {
  double production, before;
  uint8_t points;
  double expected;
};

class ProductionGrowthTest : public ProductionTest,
                             public ::testing::WithParamInterface<GrowthCase> {};

TEST_P(ProductionGrowthTest, GrowsByPointsOverProductionWithinOneStep) {
  const GrowthCase& c = GetParam();
  SectorView& v = planet(2, c.production);
  // Replaces the copy made by planet, because the cut compares with last round's value and not
  // with this round's.
  Galaxy[kSector][1].production = c.before;
  setPlan(v, {c.points, 0, 0, 0}, {kCatProduction, kCatShips, kCatShips, kCatShips, kCatShips}, 1);
  run();
  EXPECT_NEAR(v.production, c.expected, 1e-6);
}

// The gain is points divided by the whole part of production, and the whole part of the result may
// not exceed last round's by more than 1. So 11.5 + 11 / 11 = 12.5 after 10 is cut to 11, whereas
// 12.5 after 11 stays, fraction included.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProductionGrowthTest,
    ::testing::Values(GrowthCase{10.0, 10.0, 10, 11.0},  // 10 / 10
                      GrowthCase{10.0, 10.0, 5, 10.5},   // a real division
                      GrowthCase{20.0, 10.0, 20, 11.0},  // 21 is cut to last round + 1
                      GrowthCase{11.5, 10.0, 11, 11.0},  // 12.5 is cut too: +1, not +2
                      GrowthCase{15.0, 10.0, 0, 11.0},   // the cut applies with 0 points
                      GrowthCase{12.5, 11.0, 0, 12.5}),
    [](const auto& info) {
      const auto& c = info.param;
      return caseName("prod", c.production, "before", c.before, "points", int(c.points));
    });  // 12 is not above 11 + 1

TEST_F(ProductionTest, TheDivisorIsTakenAfreshForEachLine) {
  SectorView& v = planet(2, 10.0);
  // A high value last round keeps the cut out of the way, so the two divisions alone decide the
  // result.
  Galaxy[kSector][1].production = 20.0;
  setPlan(v, {10, 0, 0, 0}, {kCatProduction, kCatShips, kCatShips, kCatShips, kCatProduction}, 1);
  v.plan.shares[0] = 5;  // 5 / 10, then the rest 5 / 10 again (trunc 10.5 = 10)
  run();
  EXPECT_NEAR(v.production, 11.0, 1e-6);
}

// The line field selects which of the five plan lines carries the tech level points.
struct TechCase {
  double tl, before;
  uint8_t points;
  int line;
  double expected;
};

class TechGrowthTest : public ProductionTest, public ::testing::WithParamInterface<TechCase> {};

TEST_P(TechGrowthTest, GrowsByPointsOverTheCubeWithinOneStep) {
  const TechCase& c = GetParam();
  SectorView& v = planet(3, 50.0, c.tl);
  Galaxy[kSector][1].techLevel = c.before;
  setPlan(v, {0, 0, 0, 0}, {kCatShips, kCatShips, kCatShips, kCatShips, kCatShips}, 1);
  v.plan.order[c.line] = kCatTechLevel;
  if (c.line < 4) {
    v.plan.shares[c.line] = c.points;
    v.plan.order[4] = kCatDefenses;
  } else {
    // The fifth line has no share to set, so the first line spends the other points: 50 - 8 = 42
    // go to ships and exactly 8 remain for the tech level.
    v.plan.shares[0] = static_cast<uint8_t>(50 - c.points);
  }
  run();
  EXPECT_NEAR(v.techLevel, c.expected, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Cases, TechGrowthTest,
                         ::testing::Values(TechCase{1.5, 1.5, 8, 0, 2.5},   // 8 / 2³
                                           TechCase{1.5, 1.5, 8, 4, 2.5},   // the last line
                                           TechCase{2.0, 2.0, 27, 1, 3.0},  // 27 / 3³
                                           TechCase{1.9, 1.0, 8, 2, 2.9},   // 2 is not above 1 + 1
                                           TechCase{1.0, 1.0, 40, 0, 2.0},  // 6.0, cut to 2.0
                                           TechCase{3.5, 1.0, 0, 3, 2.0}),
                         [](const auto& info) {
                           const auto& c = info.param;
                           return caseName("tl", c.tl, "before", c.before, "points", int(c.points),
                                           "line", c.line);
                         });  // cut at 0 points

TEST_F(ProductionTest, TechCutAlsoSetsTheGarrison) {
  SectorView& v = planet(3, 10.0, 3.5);
  Galaxy[kSector][1].techLevel = 1.0;
  setPlan(v, {0, 0, 0, 0}, {kCatTechLevel, kCatShips, kCatShips, kCatShips, kCatShips}, 1);
  run();
  // The planet's 3.5 is cut to 1 + 1 = 2, and the garrison of slot 3 has to carry the cut value
  // rather than the old one.
  EXPECT_DOUBLE_EQ(v.fleets[4].techLevel, 2.0);
}

TEST_F(ProductionTest, DestroyersAreBuiltPerFullHundredWithAMessageEach) {
  Options.unknownTeritory = 1;
  SectorView& v = planet(2, 230.0);
  // 90 + 230 = 320 makes three destroyers and leaves 20 for the next round.
  v.destroyerProgress = 90;
  Intel[kSector][2].fleets[3].destroyers = 1;
  setPlan(v, {0, 0, 0, 0}, {kCatShips, kCatShips, kCatShips, kCatShips, kCatDestroyers}, 1);
  EXPECT_EQ(run(), 3);
  EXPECT_EQ(v.destroyerProgress, 20);
  EXPECT_EQ(v.fleets[3].destroyers, 3);
  // The owner's knowledge counts each new destroyer on top of what it held, 1 + 3 = 4, and is not
  // overwritten with the real number, 3.
  EXPECT_EQ(Intel[kSector][2].fleets[3].destroyers, 4);
  for (int i = 0; i < 3; ++i) {
    EXPECT_STREQ(EventQueue[i].text, "Planet Bajor builded a new destroyer!");
    EXPECT_EQ(EventQueue[i].mask, 1 << 2);
  }
}

TEST_F(ProductionTest, EveryLineMarksTheEntryAtTheCounter) {
  Options.unknownTeritory = 1;
  SectorView& v = planet(4, 10.0);
  setPlan(v, {10, 0, 0, 0}, {kCatShips, kCatShips, kCatShips, kCatShips, kCatShips});
  EXPECT_EQ(run(), 0);
  // Fighters queue no message, yet the mask of the next entry is set. A mask alone therefore does
  // not mean that an entry holds a text.
  EXPECT_EQ(EventQueue[0].mask, 1 << 4);
  EXPECT_EQ(EventQueue[0].text[0], '\0');
}

TEST_F(ProductionTest, UnknownCodeReportsAndSpendsNothing) {
  SectorView& v = planet(0, 10.0);
  setPlan(v, {50, 0, 0, 0}, {9, kCatShips, kCatShips, kCatShips, kCatDefenses});
  // The first line asks for 50 % under the unknown code 9 and costs nothing. The second spends 3
  // of the 10 on fighters, which leaves 7 for the last line.
  v.plan.shares[1] = 30;
  EXPECT_EQ(run(), 1);
  EXPECT_STREQ(EventQueue[0].text,
               "An Error occured while processing production info 0\nShould produce 9");
  EXPECT_EQ(EventQueue[0].mask, 1);
  EXPECT_EQ(v.fleets[1].fighters, 3);
  EXPECT_EQ(v.defenses, 7);
}

TEST_F(ProductionTest, NeutralPlanetsProduceOnlyWithTheOption) {
  SectorView& v = planet(kOwnerNeutral, 10.0);
  setPlan(v, {50, 0, 0, 0}, {kCatShips, kCatShips, kCatShips, kCatShips, kCatDestroyers}, 0);
  v.destroyerProgress = 95;
  run();
  EXPECT_EQ(v.fleets[0].fighters, 0);
  EXPECT_EQ(v.fleets[0].combatRate, 25);  // the garrison is synchronised all the same
  Options.neutralProduceShips = 1;
  Options.unknownTeritory = 1;
  Alliance[0] = {2, 50, 0};  // never read for a neutral planet
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(v.fleets[0].fighters, 5);
  EXPECT_EQ(v.fleets[1].fighters, 0);
  // The first run left the progress at 95, so the 5 points remaining now complete the hundred.
  EXPECT_EQ(v.fleets[0].destroyers, 1);
  // Under the fog no slot owns a neutral planet, so the message is queued with nobody to read it.
  EXPECT_EQ(EventQueue[0].mask, 0);
  for (int p = 0; p < kPlayerSlots; ++p)
    for (const Fleet& f : Intel[kSector][p].fleets) EXPECT_EQ(f.destroyers, 0);
}

TEST_F(ProductionTest, SimpleRulesTurnEverythingIntoFighters) {
  Options.simpleRules = 1;
  SectorView& v = planet(1, 7.8);
  // The plan asks for defenses and destroyers but is ignored: the whole part of 7.8 becomes 7
  // fighters.
  setPlan(v, {0, 0, 0, 0},
          {kCatDefenses, kCatDefenses, kCatDefenses, kCatDefenses, kCatDestroyers});
  run();
  EXPECT_EQ(v.fleets[2].fighters, 7);
  EXPECT_EQ(v.defenses, 0);
  EXPECT_EQ(v.destroyerProgress, 0);
  EXPECT_DOUBLE_EQ(v.production, 7.8);
}

TEST_F(ProductionTest, LowProductionRecoversByOne) {
  // A planet below zero gains 1 and spends nothing, even with all of its output assigned to ships.
  SectorView& v = planet(1, -2.5);
  v.fleets[2].fighters = 4;
  setPlan(v, {100, 0, 0, 0}, {kCatShips, kCatShips, kCatShips, kCatShips, kCatShips});
  run();
  EXPECT_DOUBLE_EQ(v.production, -1.5);
  EXPECT_EQ(v.fleets[2].fighters, 4);
  EXPECT_EQ(v.fleets[2].techLevel, 1.5);
  // Deep space never recovers.
  EXPECT_DOUBLE_EQ(Galaxy[0][0].production, 0.0);
}

}  // namespace
