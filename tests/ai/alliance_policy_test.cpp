// The computer players' alliance decisions: keep or dissolve, the need for an ally, the
// partner, the terms, and the answer to a proposal.
#include "ai/alliance_policy.h"

#include "ai_fixture.h"

namespace {

class AlliancePolicyTest : public AiTest {
 protected:
  void SetUp() override {
    AiTest::SetUp();
    installComputerAllianceAnswer();  // computer partners answer by the policy, as in the game
  }
  // A planet known to `viewer` (and true) with production p.
  static void knownPlanet(int viewer, int s, int owner, double p) {
    planet(s, owner, 1.0, 40, p);
    revealSector(viewer, s);
  }
  static void ally(int a, int b, int aGives, int bGives) {
    Alliance[a] = {static_cast<int8_t>(b + 1), static_cast<int8_t>(aGives),
                   static_cast<int8_t>(bGives)};
    Alliance[b] = {static_cast<int8_t>(a + 1), static_cast<int8_t>(bGives),
                   static_cast<int8_t>(aGives)};
  }
};

TEST_F(AlliancePolicyTest, ChoosePartnerTakesTheSmallestKnownEmpireAmongSlots0To2) {
  playAs(1, kAzrael, 30);
  knownPlanet(1, 1, 0, 40.0);
  knownPlanet(1, 2, 2, 30.5);
  knownPlanet(1, 3, 3, 1.0);  // slot 3 is smaller still, but never chosen
  knownPlanet(1, 4, 4, 2.0);
  knownPlanet(1, 5, 5, 3.0);
  knownPlanet(1, 6, 1, 1.0);  // its own
  knownPlanet(1, 7, -1, 100.0);
  EXPECT_EQ(choosePartner(), 3) << "slot 2 (30) beats slot 0 (40)";
  real(2).production = 40.0;
  revealSector(1, 2);
  EXPECT_EQ(choosePartner(), 1) << "a tie keeps the lower slot";
}

TEST_F(AlliancePolicyTest, ChoosePartnerNeverChoosesSlots3To5OrItself) {
  playAs(0, kAzrael, 30);
  knownPlanet(0, 3, 3, 5.0);
  knownPlanet(0, 4, 4, 5.0);
  knownPlanet(0, 5, 5, 5.0);
  knownPlanet(0, 6, 0, 5.0);
  EXPECT_EQ(choosePartner(), 0);
}

TEST_F(AlliancePolicyTest, MuchKnownNeutralProductionMeansNoPartner) {
  playAs(0, kAzrael, 30);
  knownPlanet(0, 1, 1, 10.0);
  knownPlanet(0, 2, -1, 60.0);
  knownPlanet(0, 3, -1, 40.9);  // 60 + 40 = 100: still a partner
  EXPECT_EQ(choosePartner(), 2);
  real(3).production = 41.0;
  revealSector(0, 3);
  EXPECT_EQ(choosePartner(), 0);
}

TEST_F(AlliancePolicyTest, ReviewProposesTheTermsWhereTheSumsSettle) {
  // Slot 1 (20 production) and its chosen partner slot 0 (30). Passes:
  // A 1, B -1: offered 6; A 2, B -2: offered 7; A 3, B -3: settled. Proposal (1, 7, 5).
  // Slot 0 is a computer that accepts: it gains 100 x 7 / 100 = 7 against 30 x 5 / 100 = 1.
  playAs(1, kAzrael, 30);
  PlayerType[0] = kBlade;
  allianceAllowed[0] = allianceAllowed[1] = 1;
  knownPlanet(1, 1, 1, 20.0);
  knownPlanet(1, 2, 0, 30.0);
  knownPlanet(1, 3, 2, 50.0);
  knownPlanet(0, 2, 0, 30.0);
  Intel[1][0] = Galaxy[1][0];
  Intel[1][0].production = 100.0;
  reviewAlliance();
  EXPECT_EQ(Alliance[1].partner, 1);
  EXPECT_EQ(Alliance[1].shareGiven, 7);
  EXPECT_EQ(Alliance[1].shareReceived, 5);
  EXPECT_EQ(Alliance[0].partner, 2);
  EXPECT_EQ(Alliance[0].shareGiven, 5);
  EXPECT_EQ(Alliance[0].shareReceived, 7);
}

TEST_F(AlliancePolicyTest, ReviewDoesNothingWhileAlliancesAreNotAllowed) {
  playAs(1, kAzrael, 30);
  PlayerType[0] = kBlade;
  allianceAllowed[1] = 0;
  allianceAllowed[0] = 1;
  ally(1, 2, 90, 0);  // worth far below -10
  knownPlanet(1, 1, 1, 100.0);
  reviewAlliance();
  EXPECT_EQ(Alliance[1].partner, 3);
  EXPECT_EQ(Alliance[2].partner, 2);
}

TEST_F(AlliancePolicyTest, ABadAllianceIsDissolvedAndAGoodOneKept) {
  struct Case {
    int given, received;
    int guards;  // the partner's fighters over the slot's planet, against 50 of its own
    bool kept;
  };
  // Own planet 100, partner planet 100: value = received - given + guards x 100 / 50.
  const Case cases[] = {
      {20, 5, 0, false},   // -15 + 10 < 0
      {15, 5, 0, true},    // -10 + 10 = 0
      {40, 5, 13, true},   // -35 + 26 + 10 = 1: the guards save it
      {40, 5, 12, false},  // -35 + 24 + 10 = -1
  };
  for (const Case& c : cases) {
    SetUp();
    playAs(1, kAzrael, 30);
    allianceAllowed[1] = 1;
    ally(1, 2, c.given, c.received);
    knownPlanet(1, 1, 1, 100.0);
    ships(1, 2, 50);
    revealSector(1, 1);
    knownPlanet(1, 2, 2, 100.0);
    known(1, 1).allyFleetCopy.fighters = c.guards;
    reviewAlliance();  // a new proposal to slot 2 is refused: it may not accept this round
    EXPECT_EQ(Alliance[1].partner, c.kept ? 3 : 0) << c.given << "/" << c.guards;
    EXPECT_EQ(Alliance[2].partner, c.kept ? 2 : 0) << c.given << "/" << c.guards;
  }
}

TEST_F(AlliancePolicyTest, AnAllianceThePartnerNoLongerAnswersIsWorthNothingInTheReview) {
  playAs(1, kAzrael, 30);
  allianceAllowed[1] = 1;
  Alliance[1] = {3, 90, 0};  // slot 2's record no longer points back
  knownPlanet(1, 1, 1, 100.0);
  reviewAlliance();
  EXPECT_EQ(Alliance[1].partner, 3) << "value 0 + 10 is kept";
}

TEST_F(AlliancePolicyTest, ALargeEmpireWantsNoAlly) {
  // Slot 1 with 66 of the 100 known production of slots 1 to 5; slot 0's planets do not count.
  struct Case {
    double own;
    bool proposes;
  };
  for (const Case& c : {Case{66.0, false}, Case{65.0, true}}) {
    SetUp();
    playAs(1, kAzrael, 30);
    PlayerType[2] = kBlade;
    allianceAllowed[1] = allianceAllowed[2] = 1;
    knownPlanet(1, 1, 1, c.own);
    knownPlanet(1, 2, 2, 100.0 - c.own);
    knownPlanet(1, 3, 0, 500.0);
    real(3).hasPlanet = 0;  // counted for the need, no planet for the terms or the partner
    revealSector(1, 3);
    knownPlanet(2, 4, 1, 1000.0);  // slot 2 sees a rich proposer: it accepts
    reviewAlliance();
    EXPECT_EQ(Alliance[1].partner, c.proposes ? 3 : 0) << c.own;
  }
}

TEST_F(AlliancePolicyTest, LargeEmpiresPassFiftyInTheFirstPassAndProposeNothing) {
  playAs(1, kAzrael, 30);
  PlayerType[0] = kBlade;
  allianceAllowed[0] = allianceAllowed[1] = 1;
  knownPlanet(1, 1, 1, 1020.0);  // 1020 x 5 / 100 = 51
  knownPlanet(1, 2, 0, 90.0);
  knownPlanet(1, 3, 2, 1000.0);
  knownPlanet(0, 1, 1, 1020.0);  // slot 0 would accept
  reviewAlliance();
  EXPECT_EQ(Alliance[1].partner, 0);
  EXPECT_EQ(Alliance[0].partner, 0);
}

TEST_F(AlliancePolicyTest, TermsThatWouldPassNinetyNineEndTheReview) {
  // No planet of its own: A stays 0 while B falls, so the wanted share climbs every pass.
  playAs(1, kAzrael, 30);
  PlayerType[0] = kBlade;
  allianceAllowed[0] = allianceAllowed[1] = 1;
  knownPlanet(1, 2, 0, 300.0);   // 300 x 5 / 100 = 15: A > B + 10 from the first pass on
  knownPlanet(0, 1, 1, 1000.0);  // slot 0 would accept anything
  reviewAlliance();
  EXPECT_EQ(Alliance[1].partner, 0);
  EXPECT_EQ(Alliance[0].partner, 0);
}

TEST_F(AlliancePolicyTest, AnswerWithoutAllianceWeighsTheOfferAgainstTheWantedShare) {
  struct Case {
    int partner, offered, wanted;
    bool yes;
  };
  // Slot 2 knows slot 0's 200 and its own 100: gain = 200 x o / 100 - 100 x w / 100.
  const Case cases[] = {
      {3, 10, 10, true},                      // 20 - 10
      {3, 5, 10, false},                      // 10 - 10 = 0 is not above 0
      {3, 6, 10, true},                       // 12 - 10
      {0, 50, 0, false},                      // no partner
      {-1, 50, 0, false}, {7, 50, 0, false},  // no such slot
  };
  knownPlanet(2, 1, 0, 200.0);
  knownPlanet(2, 2, 2, 100.0);
  for (const Case& c : cases)
    EXPECT_EQ(answerProposal(0, c.partner, c.offered, c.wanted), c.yes)
        << c.partner << " " << c.offered << "/" << c.wanted;
}

TEST_F(AlliancePolicyTest, AnAlliedSlotNeedsMoreThanTwiceItsAllianceValuePlus20) {
  // Slot 2 allied to slot 3, receiving 10 of its 100: value 10, so a gain above 40 is needed.
  ally(2, 3, 0, 10);
  knownPlanet(2, 1, 0, 1000.0);
  knownPlanet(2, 5, 3, 100.0);
  EXPECT_FALSE(answerProposal(0, 3, 4, 0));  // 40
  EXPECT_TRUE(answerProposal(0, 3, 5, 0));   // 50
}

}  // namespace
