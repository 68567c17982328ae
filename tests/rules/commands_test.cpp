/*
 * Drives player orders through check(), which only judges them, and applyCommand(), which also
 * carries them out, then looks at the global game tables. The fixture builds a small running game
 * with two planets, and the tests change those shared globals directly. A table of bad orders runs
 * through one parameterised test, which expects both functions to refuse with the same sentence
 * and to leave the game checksum as it was. The other tests follow accepted orders into the
 * tables, including an alliance proposal, whose answer callback runs while applyCommand() is still
 * at work.
 */
#include "rules/commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "state/game_rand.h"
#include "state/queries.h"
#include "support/game_fixture.h"
#include "support/sample_game.h"

namespace {

// The digits of a sector number are its x, y and z: 123 lies at x 1, y 2, z 3. The cases that
// shrink maxX, maxY or maxZ depend on this.
constexpr int kHomeA = 123;  // slot 0's planet: 30 fighters, 3 destroyers
constexpr int kHomeB = 456;  // slot 1's planet
constexpr int kEmpty = 789;  // deep space

// The last argument picks the kind of plan: 0 reads the four shares as percentages, which may add
// up to 100 at most, 1 reads them as points without that limit. The category list is fixed to
// valid values, so a test of bad categories has to build its plan by hand.
ProductionPlan planOf(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint8_t absolute) {
  return ProductionPlan{{a, b, c, d}, {0, 1, 2, 3, 4}, absolute};
}

// Two humans and a computer in a running game; slot 0's turn.
class CommandsTest : public GameTest {
 protected:
  // The base set-up has to run first, since what follows fills in its tables.
  void SetUp() override {
    GameTest::SetUp();
    Session.gameRunning = 1;
    // As in a new galaxy: no slot knows of an owner yet.
    for (auto& views : Intel)
      for (SectorView& v : views) v.owner = kOwnerNeutral;
    roundNumber = 3;
    PlayerType[0] = kHumanPlayer;
    PlayerType[1] = kHumanPlayer;
    PlayerType[2] = kBlade;
    currentPlayer = 0;
    for (int p = 0; p < 3; ++p) {
      allianceAllowed[p] = 1;
      // A slot's name sits at the even index 2 * p, so slot 1 is named by entry 2.
      copyText(PlayerNames[2 * p], kDefaultPlayerNames[2 * p]);
    }
    planet(kHomeA, 0);
    // Ships of slot p stand in fleets[p + 1], because entry 0 belongs to the neutral ships. Slot 0
    // therefore uses entry 1 here and slot 1 uses entry 2 below.
    Galaxy[kHomeA][0].fleets[1] = Fleet{30, 3, 50, {}, 2.0, 0, 0, {}};
    planet(kHomeB, 1);
    Galaxy[kHomeB][0].fleets[2] = Fleet{10, 0, 50, {}, 1.0, 0, 1, {}};
    // planet() copied the sector into Intel before the ships were added, so both owners get a
    // second copy that includes them.
    Intel[kHomeA][0] = Galaxy[kHomeA][0];
    Intel[kHomeB][1] = Galaxy[kHomeB][0];
    setHumanAllianceAnswer([](const AllianceProposal&) { return answer; });
  }
  // Writes the true sector and the owner's own view of it. The other slots learn nothing, which
  // keeps the planet foreign and unknown to them.
  static void planet(int sector, int owner) {
    SectorView& v = Galaxy[sector][0];
    v.hasPlanet = 1;
    v.owner = static_cast<int8_t>(owner);
    v.techLevel = 1.0;
    v.combatRate = 50;
    Intel[sector][owner] = v;
  }
  // Static because the callback in SetUp() captures nothing. SetUp() does not reset it, so a test
  // that relies on the answer sets it first.
  static inline bool answer = true;
};

// One order that must be refused. An empty setUp leaves the fixture as it is, and reason needs to
// hold only as much of the sentence as tells the refusals apart.
struct RefusalCase {
  const char* name;
  std::function<void()> setUp;  // changes the fixture before the command
  int slot;
  Command command;
  const char* reason;  // the start of the sentence
};

// GoogleTest finds this function by argument lookup and prints the name of a failing case instead
// of the raw bytes of the struct.
void PrintTo(const RefusalCase& c, std::ostream* os) {
  *os << c.name;
}

// Limits are tested one step beyond the last legal value: 31 of 30 fighters, 4 of 3 destroyers,
// shares of 40 + 30 + 20 + 11 = 101. Where a setUp shrinks the map, the other sector of the order
// stays inside it, so the reason can only come from the sector under test: with maxX = 0, source
// 123 is out at x = 1 while target 23 has x = 0.
const RefusalCase kRefusals[] = {
    {"NoGame", [] { Session.gameRunning = 0; }, 0, EndTurn{}, "No game is running."},
    {"NotASlot", {}, kPlayerSlots, EndTurn{}, "Slot 7 is not a player slot."},
    {"NotTheTurnOfTheSlot", {}, 1, EndTurn{}, "It is not the turn of Player2."},
    {"SourceOffTheGrid", {}, 0, LaunchFleet{kSectorCount, kHomeB, 1, 0}, "The fleet's source"},
    {"SourceBeyondTheExtents", [] { maxX = 0; }, 0, LaunchFleet{kHomeA, 23, 1, 0},
     "The fleet's source"},
    {"DestinationBeyondTheExtents", [] { maxZ = 5; }, 0, LaunchFleet{kHomeA, 456, 1, 0},
     "The fleet's destination"},
    {"NegativeFighters", {}, 0, LaunchFleet{kHomeA, kHomeB, -1, 0}, "A fleet cannot hold"},
    {"OneFighterTooMany",
     {},
     0,
     LaunchFleet{kHomeA, kHomeB, 31, 0},
     "The source sector holds only 30 fighters and 3 destroyers of Player1."},
    {"OneDestroyerTooMany", {}, 0, LaunchFleet{kHomeA, kHomeB, 0, 4}, "The source sector holds"},
    {"ShipsOfAnotherSlot", {}, 0, LaunchFleet{kHomeB, kHomeA, 1, 0}, "The source sector holds"},
    {"PlanOfAForeignPlanet",
     {},
     0,
     SetPlanetPlan{kHomeB, planOf(50, 0, 0, 0, 0)},
     "The sector is not one of Player1."},
    {"PlanCategoryOutOfRange",
     {},
     0,
     SetDefaultPlan{ProductionPlan{{10, 0, 0, 0}, {0, 1, 2, 3, 5}, 0}},
     "The plan is invalid"},
    {"PlanKindOutOfRange", {}, 0, SetAllPlans{planOf(10, 0, 0, 0, 2)}, "The plan is invalid"},
    {"PercentagesAbove100",
     {},
     0,
     SetDefaultPlan{planOf(40, 30, 20, 11, 0)},
     "The plan's percentages add up to 101, above 100."},
    {"AutoMoveFieldsOfTheAliens", [] { currentPlayer = kAlienSlot; }, kAlienSlot,
     SetAutoMoveFields{1, 1, "123"}, "Only the slots 1 to 4"},
    {"AutoMoveFieldAbove9999",
     {},
     0,
     SetAutoMoveFields{10000, 0, "123"},
     "The AUTOMOVE numbers must lie within 0 to 9999."},
    {"AutoMoveFieldBelow0", {}, 0, SetAutoMoveFields{0, -1, "123"}, "The AUTOMOVE numbers"},
    {"AutoMoveTargetNotDigits",
     {},
     0,
     SetAutoMoveFields{0, 0, "1a"},
     "The AUTOMOVE target may hold digits only."},
    {"AutoMoveTargetFourDigits",
     {},
     0,
     SetAutoMoveFields{0, 0, {'1', '2', '3', '4'}},
     "The AUTOMOVE target holds more than three digits."},
    {"DoItAbove9999", {}, 0, AutoMoveDoIt{0, 10000, kHomeA}, "The AUTOMOVE numbers"},
    {"DoItTargetBeyondTheExtents", [] { maxY = 1; }, 0, AutoMoveDoIt{0, 0, kHomeA},
     "The AUTOMOVE target is not on the map."},
    {"HomeOffTheMap", [] { maxX = 3; }, 0, SetHome{4, 2, 3}, "The home sector"},
    {"AllianceWithItself", {}, 0, ProposeAlliance{0, 10, 10}, "An alliance needs another"},
    {"AllianceWithNoSlot",
     {},
     0,
     ProposeAlliance{kPlayerSlots, 10, 10},
     "An alliance needs another"},
    {"AllianceShareOf100",
     {},
     0,
     ProposeAlliance{1, 100, 10},
     "The shares of an alliance must lie within 0 to 99 percent."},
    {"AllianceShareBelow0", {}, 0, ProposeAlliance{1, 0, -1}, "The shares of an alliance"},
    {"AllianceNotThisRound", [] { allianceAllowed[1] = 0; }, 0, ProposeAlliance{1, 10, 10},
     "Player2 cannot accept an Alliance this round."},
    {"AnswerWithoutAProposal",
     {},
     1,
     AnswerAlliance{true},
     "No alliance proposal waits for an answer."},
    {"NoAllianceToEnd", {}, 0, DissolveAlliance{}, "Player1 has no alliance to end."},
};

class CommandRefusalTest : public CommandsTest,
                           public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(CommandRefusalTest, ChangesNoTableAndSaysWhy) {
  const RefusalCase& c = GetParam();
  if (c.setUp) c.setUp();
  scriptGameRand({});  // a refusal draws nothing
  // Taken after the case's own set-up, so only changes made by the two calls below can alter it.
  const uLong before = gameChecksum();
  const CommandResult checked = check(c.slot, c.command);
  const CommandResult applied = applyCommand(c.slot, c.command);
  EXPECT_EQ(gameChecksum(), before);
  EXPECT_EQ(gameRandDrawCount(), 0);
  EXPECT_TRUE(checked.refused);
  EXPECT_TRUE(applied.refused);
  // A result converts to true when the order was accepted, the reverse of refused.
  EXPECT_FALSE(applied);
  // rfind() with position 0 can match only at the very start, which makes this a prefix test.
  EXPECT_EQ(std::string(applied.reason).rfind(c.reason, 0), 0u) << applied.reason;
  EXPECT_STREQ(checked.reason, applied.reason);
}

INSTANTIATE_TEST_SUITE_P(OnePerCheck, CommandRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// The legal side of the two "one too many" cases: an order for exactly 30 and 3 empties the
// sector.
TEST_F(CommandsTest, ALaunchOfEveryShipThereIsAccepted) {
  ASSERT_FALSE(check(0, LaunchFleet{kHomeA, kHomeB, 30, 3}).refused);
  const CommandResult r = applyCommand(0, LaunchFleet{kHomeA, kHomeB, 30, 3});
  ASSERT_TRUE(r) << r.reason;
  EXPECT_EQ(r.fleetsLaunched, 1);
  EXPECT_EQ(Galaxy[kHomeA][0].fleets[1].fighters, 0);
  EXPECT_EQ(Galaxy[kHomeA][0].fleets[1].destroyers, 0);
  // Fleets under way are filed under their destination, and the first one takes entry 0. The
  // distance is 3 on each axis, so 9 + 9 + 9 = 27 under the root.
  const FleetSlot& slot = TransitTable[kHomeB][0];
  EXPECT_EQ(slot.fighters, 30);
  EXPECT_EQ(slot.destroyers, 3);
  EXPECT_EQ(slot.owner, 0);
  EXPECT_EQ(slot.turnsLeft, 3);  // sqrt(27) = 5.2 sectors at tech level 2
}

TEST_F(CommandsTest, CheckAloneChangesNothing) {
  const uLong before = gameChecksum();
  EXPECT_TRUE(check(0, LaunchFleet{kHomeA, kHomeB, 1, 0}));
  EXPECT_TRUE(check(0, SetAllPlans{planOf(25, 25, 25, 25, 0)}));
  EXPECT_TRUE(check(0, EndTurn{}));
  EXPECT_EQ(gameChecksum(), before);
}

// A single plan is accepted by what Intel says about the owner but is written to Galaxy, whereas
// SetAllPlans goes by the true owner in Galaxy. The steps build on each other, so their order
// matters.
TEST_F(CommandsTest, PlansGoWhereTheyAreAimed) {
  planet(kEmpty, 0);
  Galaxy[kEmpty][0].hasPlanet = 0;  // a destroyed planet's sector keeps its owner
  ASSERT_TRUE(applyCommand(0, SetPlanetPlan{kEmpty, planOf(40, 30, 20, 10, 0)}));
  EXPECT_EQ(Galaxy[kEmpty][0].plan.shares[3], 10);
  EXPECT_EQ(Galaxy[kHomeA][0].plan.shares[0], 0);

  ASSERT_TRUE(applyCommand(0, SetDefaultPlan{planOf(255, 128, 0, 1, 1)}));
  EXPECT_EQ(defaultPlans[0].shares[0], 255);  // points: any byte
  EXPECT_EQ(defaultPlans[1].shares[1], 0);

  // Slot 0 still believes it owns slot 1's planet: a computer player plans by what it knows.
  Intel[kHomeB][0].owner = 0;
  ASSERT_TRUE(applyCommand(0, SetPlanetPlan{kHomeB, planOf(1, 2, 3, 4, 1)}));
  EXPECT_EQ(Galaxy[kHomeB][0].plan.shares[3], 4);

  // Intel still names slot 0 as owner of 456, yet the plan set there a moment ago stays: its first
  // share remains 1 and does not become 7.
  ASSERT_TRUE(applyCommand(0, SetAllPlans{planOf(7, 0, 0, 0, 0)}));
  EXPECT_EQ(Galaxy[kHomeA][0].plan.shares[0], 7);
  EXPECT_EQ(Galaxy[kEmpty][0].plan.shares[0], 7);
  EXPECT_EQ(Galaxy[kHomeB][0].plan.shares[0], 1);  // slot 1's planet keeps its plan
}

TEST_F(CommandsTest, AutoMoveFieldsAndDoIt) {
  ASSERT_TRUE(applyCommand(0, SetAutoMoveFields{9999, 0, "456"}));
  EXPECT_EQ(Session.autoMoveFighters[0], 9999);
  EXPECT_STREQ(Session.autoMoveTarget[0], "456");
  ASSERT_TRUE(applyCommand(0, SetAutoMoveFields{0, 0, ""}));
  EXPECT_STREQ(Session.autoMoveTarget[0], "");

  // 25 fighters stay in 123; 5 fighters and 2 destroyers leave for 456.
  const CommandResult r = applyCommand(0, AutoMoveDoIt{25, 1, kHomeB});
  // The stored fields hold 0 and an empty target by now, so the numbers and the destination must
  // come from the order itself.
  ASSERT_TRUE(r) << r.reason;
  EXPECT_EQ(r.fleetsLaunched, 1);
  EXPECT_EQ(Galaxy[kHomeA][0].fleets[1].fighters, 25);
  EXPECT_EQ(Galaxy[kHomeA][0].fleets[1].destroyers, 1);
  EXPECT_EQ(TransitTable[kHomeB][0].fighters, 5);
  EXPECT_EQ(TransitTable[kHomeB][0].destroyers, 2);

  // Foreign ships seen in the sector keep the slot's ships there.
  Intel[kHomeA][0].fleets[3].fighters = 1;
  EXPECT_EQ(applyCommand(0, AutoMoveDoIt{0, 0, kHomeB}).fleetsLaunched, 0);
}

// A partner who says no does not make the order a refused one: the result is still true and the
// outcome is in r.alliance. Partners are stored as slot + 1, with 0 for none, so slot 1 appears as
// 2.
TEST_F(CommandsTest, AProposalIsAnsweredByThePartnerAlone) {
  answer = false;
  CommandResult r = applyCommand(0, ProposeAlliance{1, 10, 20});
  ASSERT_TRUE(r) << r.reason;
  EXPECT_EQ(r.alliance, ProposalOutcome::kRefused);
  EXPECT_EQ(Alliance[0].partner, 0);
  EXPECT_EQ(openProposal(), nullptr);

  // While the partner is asked, only the partner may answer and no other order is taken.
  static CommandResult byProposer, byPartner, other;
  // Runs inside the applyCommand() call below, while the proposal is open. The results go into
  // static variables because the lambda captures nothing. The partner's answer is only checked,
  // not applied, so that the returned true is what settles the proposal.
  setHumanAllianceAnswer([](const AllianceProposal& p) {
    EXPECT_NE(openProposal(), nullptr);
    EXPECT_EQ(p.partner, 1);
    byProposer = applyCommand(0, AnswerAlliance{true});
    other = applyCommand(0, EndTurn{});
    byPartner = check(1, AnswerAlliance{true});
    return true;
  });
  r = applyCommand(0, ProposeAlliance{1, 10, 20});
  EXPECT_EQ(r.alliance, ProposalOutcome::kAccepted);
  EXPECT_STREQ(byProposer.reason, "Only Player2 may answer the proposal.");
  EXPECT_STREQ(other.reason, "An alliance proposal waits for its answer.");
  EXPECT_FALSE(byPartner.refused);
  EXPECT_EQ(currentPlayer, 0);
  EXPECT_EQ(Alliance[0].partner, 2);
  EXPECT_EQ(Alliance[0].shareGiven, 10);
  EXPECT_EQ(Alliance[1].partner, 1);
  EXPECT_EQ(Alliance[1].shareGiven, 20);
  // Accepting uses up the partner's permission for this round. The refused proposal above had left
  // it, or the second one could not have been made.
  EXPECT_EQ(allianceAllowed[1], 0);

  ASSERT_TRUE(applyCommand(0, DissolveAlliance{}));
  EXPECT_EQ(Alliance[0].partner, 0);
  EXPECT_EQ(Alliance[1].partner, 0);
}

TEST_F(CommandsTest, HomeAndEndTurn) {
  ASSERT_TRUE(applyCommand(0, SetHome{1, 2, 3}));
  EXPECT_EQ(homeX[0], 1);
  EXPECT_EQ(homeY[0], 2);
  EXPECT_EQ(homeZ[0], 3);
  // An x of -1 stands for no home, but y and z are still stored and still checked, which is why y
  // = 10 is refused below.
  ASSERT_TRUE(applyCommand(0, SetHome{-1, 4, 5}));
  EXPECT_EQ(homeX[0], -1);
  EXPECT_EQ(homeZ[0], 5);
  EXPECT_TRUE(applyCommand(0, SetHome{-1, 10, 5}).refused);
  ASSERT_TRUE(applyCommand(0, EndTurn{}));
  EXPECT_EQ(currentPlayer, 1);
  EXPECT_TRUE(applyCommand(0, EndTurn{}).refused);
}

}  // namespace
