#include "rules/alliances.h"

#include <string>

#include "rules/end_turn.h"
#include "rules/new_game.h"
#include "state/game_rand.h"
#include "support/game_fixture.h"
#include "support/scripted_host.h"
#include "toolkit/dialog.h"

namespace {

class AllianceTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    for (int p = 0; p < 2 * kPlayerSlots; ++p) copyText(PlayerNames[p], kDefaultPlayerNames[p]);
    for (int p = 0; p < kConfigurableSlots; ++p) {
      PlayerType[p] = kHumanPlayer;
      allianceAllowed[p] = 1;
    }
  }

  void expectRecord(int slot, int partner, int given, int received) {
    EXPECT_EQ(Alliance[slot].partner, partner) << "slot " << slot;
    EXPECT_EQ(Alliance[slot].shareGiven, given) << "slot " << slot;
    EXPECT_EQ(Alliance[slot].shareReceived, received) << "slot " << slot;
  }

  ScriptedHost boxes;
};

TEST_F(AllianceTest, HumanPartnerIsAskedAndBothRecordsAreWritten) {
  currentPlayer = 0;
  boxes.answerMessage(kIdYes);
  proposeAlliance(3, 10, 20);

  ASSERT_EQ(boxes.messages.size(), 2u);
  EXPECT_EQ(boxes.messages[0].text,
            "Player3,\nPlayer1 offers you an Alliance. He wants 20% of your production. And he "
            "offers you 10% of his production.\nDo you accept?");
  EXPECT_EQ(boxes.messages[0].caption, "Alliance");
  EXPECT_EQ(boxes.messages[0].buttons, MessageButtons::YesNo);
  EXPECT_EQ(boxes.messages[1].text, "Player3 accepts the alliance!");
  EXPECT_EQ(boxes.messages[1].buttons, MessageButtons::Ok);
  expectRecord(0, 3, 10, 20);
  expectRecord(2, 1, 20, 10);
  EXPECT_EQ(allianceAllowed[0], 0);
  EXPECT_EQ(allianceAllowed[2], 0);
  EXPECT_EQ(allianceAllowed[1], 1);
}

TEST_F(AllianceTest, PartnerOfThisRoundCannotAcceptAgainUntilItsNextTurn) {
  currentPlayer = 0;
  boxes.answerMessage(kIdYes);
  proposeAlliance(3, 10, 20);
  boxes.messages.clear();

  currentPlayer = 1;
  proposeAlliance(3, 5, 5);
  ASSERT_EQ(boxes.messages.size(), 1u);
  EXPECT_EQ(boxes.messages[0].text, "Player3 cannot accept an Alliance this round!");
  EXPECT_EQ(boxes.messages[0].caption, "Alliance");
  expectRecord(1, 0, 0, 0);
  expectRecord(2, 1, 20, 10);

  // From slot 2's next turn on it can.
  Galaxy[0][0].hasPlanet = 1;
  Galaxy[0][0].owner = 2;
  endTurn();
  EXPECT_EQ(currentPlayer, 2);
  EXPECT_EQ(allianceAllowed[2], 1);
}

TEST_F(AllianceTest, NewAllianceWithAThirdSlotLeavesTheOldPartnerAlone) {
  currentPlayer = 0;
  boxes.answerMessage(kIdYes);
  proposeAlliance(3, 10, 20);
  allianceAllowed[0] = 1;  // a later round

  boxes.answerMessage(kIdYes);
  proposeAlliance(4, 30, 40);
  expectRecord(0, 4, 30, 40);
  expectRecord(3, 1, 40, 30);
  expectRecord(2, 0, 20, 10);  // the percentages stay but do nothing
}

TEST_F(AllianceTest, PartnerLeavingItsAllyForTheProposerFreesThatAlly) {
  Alliance[1] = {3, 7, 8};
  Alliance[2] = {2, 8, 7};
  currentPlayer = 0;
  boxes.answerMessage(kIdYes);
  proposeAlliance(3, 1, 2);
  expectRecord(1, 0, 7, 8);
  expectRecord(0, 3, 1, 2);
  expectRecord(2, 1, 2, 1);
}

TEST_F(AllianceTest, RefusalChangesNothing) {
  Alliance[0] = {2, 5, 6};
  Alliance[1] = {1, 6, 5};
  currentPlayer = 0;
  boxes.answerMessage(kIdNo);
  proposeAlliance(4, 10, 10);
  ASSERT_EQ(boxes.messages.size(), 2u);
  EXPECT_EQ(boxes.messages[1].text, "Player4 refuses the alliance!");
  expectRecord(0, 2, 5, 6);
  expectRecord(1, 1, 6, 5);
  expectRecord(3, 0, 0, 0);
  EXPECT_EQ(allianceAllowed[0], 1);
  EXPECT_EQ(allianceAllowed[3], 1);
}

TEST_F(AllianceTest, ComputerProposerSeesNoMessageBoxes) {
  PlayerType[1] = kBlade;
  currentPlayer = 1;
  boxes.answerMessage(kIdYes);
  proposeAlliance(1, 15, 25);
  ASSERT_EQ(boxes.messages.size(), 1u);  // only the human partner's question
  EXPECT_EQ(boxes.messages[0].text,
            "Player1,\nPlayer2 offers you an Alliance. He wants 25% of your production. And he "
            "offers you 15% of his production.\nDo you accept?");
  expectRecord(1, 1, 15, 25);
  expectRecord(0, 2, 25, 15);

  boxes.messages.clear();
  allianceAllowed[0] = 0;
  allianceAllowed[1] = 1;
  proposeAlliance(1, 15, 25);
  EXPECT_TRUE(boxes.messages.empty());
}

TEST_F(AllianceTest, ComputerPartnerAnswersByItsPolicyWithoutABox) {
  PlayerType[1] = kBlade;
  currentPlayer = 0;
  proposeAlliance(2, 50, 0);  // slot 1 knows nothing of slot 0: nothing to gain
  ASSERT_EQ(boxes.messages.size(), 1u);
  EXPECT_EQ(boxes.messages[0].text, "Player2 refuses the alliance!");
  expectRecord(0, 0, 0, 0);

  SectorView& known = Intel[5][1];  // slot 1 has seen a rich planet of slot 0
  known.hasPlanet = 1;
  known.owner = 0;
  known.production = 100.0;
  known.techLevel = 1.0;
  proposeAlliance(2, 50, 0);
  ASSERT_EQ(boxes.messages.size(), 2u);
  EXPECT_EQ(boxes.messages[1].text, "Player2 accepts the alliance!");
  expectRecord(0, 2, 50, 0);
  expectRecord(1, 1, 0, 50);
}

TEST_F(AllianceTest, PartnerZeroEndsTheAlliance) {
  Alliance[0] = {4, 10, 20};
  Alliance[3] = {1, 20, 10};
  currentPlayer = 3;
  allianceAllowed[3] = 0;  // ending needs no permission
  proposeAlliance(0, 50, 50);
  expectRecord(3, 0, 20, 10);
  expectRecord(0, 0, 10, 20);
  EXPECT_TRUE(boxes.messages.empty());
}

TEST_F(AllianceTest, DissolvingWithoutAnAllyTouchesNoOtherRecord) {
  Alliance[1] = {3, 1, 1};
  currentPlayer = 0;
  dissolveAlliance();
  expectRecord(1, 3, 1, 1);
  Alliance[0].partner = 100;  // a damaged byte names no slot
  dissolveAlliance();
  EXPECT_EQ(Alliance[0].partner, 0);
}

TEST_F(AllianceTest, SlotCannotAllyWithItselfOrWithNoSlot) {
  currentPlayer = 2;
  proposeAlliance(3, 10, 10);
  proposeAlliance(9, 10, 10);
  proposeAlliance(-4, 10, 10);
  EXPECT_TRUE(boxes.messages.empty());
  expectRecord(2, 0, 0, 0);
}

TEST_F(AllianceTest, SlotNotInPlayCannotAccept) {
  PlayerType[3] = kNoPlayer;
  currentPlayer = 0;
  proposeAlliance(4, 10, 10);
  ASSERT_EQ(boxes.messages.size(), 1u);
  EXPECT_EQ(boxes.messages[0].text, "Player4 refuses the alliance!");
  expectRecord(0, 0, 0, 0);
}

TEST_F(AllianceTest, PercentagesStayWithinZeroTo99) {
  currentPlayer = 0;
  boxes.answerMessage(kIdYes);
  proposeAlliance(2, 150, -3);
  EXPECT_NE(boxes.messages[0].text.find("He wants 0% of your production. And he offers you 99%"),
            std::string::npos);
  expectRecord(0, 2, 99, 0);
  expectRecord(1, 1, 0, 99);
}

TEST_F(AllianceTest, InRoundOneASlotWhoseFirstTurnHasNotStartedCannotAccept) {
  for (int p = 0; p < kPlayerSlots; ++p) allianceAllowed[p] = 1;  // left from an earlier game
  PlayerType[2] = PlayerType[3] = kNoPlayer;
  generateGalaxy();
  ASSERT_EQ(currentPlayer, 0);
  ASSERT_EQ(roundNumber, 1);

  proposeAlliance(2, 10, 10);
  ASSERT_EQ(boxes.messages.size(), 1u);
  EXPECT_EQ(boxes.messages[0].text, "Player2 cannot accept an Alliance this round!");
  expectRecord(0, 0, 0, 0);
}

}  // namespace
