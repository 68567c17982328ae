/*
 * Drives the alliance dialog through a scripted host and checks the message boxes and the records
 * left in Alliance. A test queues the answers to the boxes, then run() queues the step that fills
 * in the dialog and opens it for currentPlayer. A human partner is asked by a yes/no box, a
 * computer partner decides by its policy. Partners are written as slot + 1 with 0 for none, so
 * slot 2 appears as 3. An alliance is held once per side with the two shares swapped, which is why
 * tests check both records.
 */
#include "dialogs/alliance_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/alliance_policy.h"
#include "rules/alliances.h"
#include "state/game_state.h"
#include "support/game_fixture.h"
#include "support/scripted_host.h"

namespace {

using D = AllianceDialog;

class AllianceDialogTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Session.gameRunning = 1;  // the command runs the dialog during a game
    for (int e = 0; e < 2 * kPlayerSlots; ++e) copyText(PlayerNames[e], kDefaultPlayerNames[e]);
    PlayerType[0] = kHumanPlayer;
    PlayerType[1] = kBlade;
    PlayerType[2] = kHumanPlayer;
    currentPlayer = 0;
    // Without this permission a proposal ends in "cannot accept an Alliance this round" before the
    // partner is asked, as the refusal test shows by clearing it for slot 2.
    for (uint8_t& a : allianceAllowed) a = 1;
    // The hooks the program sets at start-up.
    setHumanAllianceAnswer(askHumanPartner);
    installComputerAllianceAnswer();
  }

  // Proposes to `partner` (slot + 1) through the dialog on the given terms.
  bool propose(int partner, const char* offered, const char* wanted) {
    // The item is looked up inside the step because the partner list can be read only from the
    // open dialog.
    return run([partner, offered, wanted](Dialog& d, ScriptedHost& h) {
      h.choose(d, D::kPartnerId, itemOf(d, partner));
      h.type(d, D::kOfferedId, offered);
      h.type(d, D::kWantedId, wanted);
      h.click(d, kIdOk);
    });
  }

  // The step has to be queued before the dialog opens, since it runs inside runAllianceDialog. The
  // result is true after an accepted proposal and false after Cancel.
  bool run(ScriptedHost::Step step) {
    host_.onNextDialog(std::move(step));
    return runAllianceDialog(currentPlayer);
  }

  // The index of the list item with value `partner`, -1 when it is not listed.
  static int itemOf(Dialog& d, int partner) {
    // The index differs from the partner value because the player's own slot and slots not in play
    // are left out. With the values 0, 1, 2, 5 partner 5 sits at index 3.
    const std::vector<int>& data = d.declaration(D::kPartnerId)->itemData;
    for (size_t i = 0; i < data.size(); ++i)
      if (data[i] == partner) return static_cast<int>(i);
    return -1;
  }

  static void expectRecord(int slot, int partner, int given, int received) {
    EXPECT_EQ(Alliance[slot].partner, partner) << "slot " << slot;
    EXPECT_EQ(Alliance[slot].shareGiven, given) << "slot " << slot;
    EXPECT_EQ(Alliance[slot].shareReceived, received) << "slot " << slot;
  }

  ScriptedHost host_;
};

TEST_F(AllianceDialogTest, ListsNoneAndTheOtherSlotsInPlay) {
  currentPlayer = 2;
  // Slot 2 runs the dialog, so value 3 is missing from the list; this slot joins it as value 5,
  // and value 4 is absent because slot 3 is not in play.
  PlayerType[kAlienSlot] = kDoraperem;
  run([](Dialog& d, ScriptedHost&) {
    const ControlSpec* list = d.declaration(D::kPartnerId);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->items, (std::vector<std::string>{"None", "Player1", "Player2", "Doraperem"}));
    EXPECT_EQ(list->itemData, (std::vector<int>{0, 1, 2, 5}));
    EXPECT_EQ(d.selection(D::kPartnerId), 0);  // no alliance yet
  });
}

TEST_F(AllianceDialogTest, SlotZeroAlliesWithSlotTwoOnTheAskedTerms) {
  host_.answerMessage(kIdYes);
  EXPECT_TRUE(run([](Dialog& d, ScriptedHost& h) {
    h.choose(d, D::kPartnerId, itemOf(d, 3));
    h.type(d, D::kOfferedId, "10");
    h.type(d, D::kWantedId, "20");
    h.click(d, kIdOk);
  }));
  // The first box is the partner's question, the second tells the proposer the outcome.
  ASSERT_EQ(host_.messages.size(), 2u);
  EXPECT_EQ(host_.messages[0].text,
            "Player3,\nPlayer1 offers you an Alliance. He wants 20% of your production. And he "
            "offers you 10% of his production.\nDo you accept?");
  EXPECT_EQ(host_.messages[0].buttons, MessageButtons::YesNo);
  EXPECT_EQ(host_.messages[1].text, "Player3 accepts the alliance!");
  // The 10 that slot 0 gives is the 10 that slot 2 receives, and the 20 the other way round.
  expectRecord(0, 3, 10, 20);
  expectRecord(2, 1, 20, 10);
}

TEST_F(AllianceDialogTest, TheProposerIsToldARefusalAndAPartnerThatCannotAcceptYet) {
  host_.answerMessage(kIdNo);
  propose(3, "10", "20");
  ASSERT_EQ(host_.messages.size(), 2u);
  EXPECT_EQ(host_.messages[1].text, "Player3 refuses the alliance!");
  EXPECT_EQ(host_.messages[1].caption, "Alliance");
  EXPECT_EQ(host_.messages[1].buttons, MessageButtons::Ok);
  expectRecord(0, 0, 0, 0);

  // Emptied so that index 0 below is the first box of the second proposal.
  host_.messages.clear();
  allianceAllowed[2] = 0;
  propose(3, "10", "20");
  ASSERT_EQ(host_.messages.size(), 1u);  // the partner is not asked
  EXPECT_EQ(host_.messages[0].text, "Player3 cannot accept an Alliance this round!");
  EXPECT_EQ(host_.messages[0].caption, "Alliance");
  expectRecord(0, 0, 0, 0);
}

TEST_F(AllianceDialogTest, AComputerPartnerAnswersByItsPolicyWithoutABox) {
  propose(2, "50", "0");  // slot 1 knows nothing of slot 0: nothing to gain
  ASSERT_EQ(host_.messages.size(), 1u);
  EXPECT_EQ(host_.messages[0].text, "Player2 refuses the alliance!");
  expectRecord(0, 0, 0, 0);

  // Only the knowledge of slot 1 is written, not the true sector: the policy judges by what its
  // slot has seen. The same offer of 50 for 0 that was refused above is now accepted.
  SectorView& known = Intel[5][1];  // slot 1 has seen a rich planet of slot 0
  known.hasPlanet = 1;
  known.owner = 0;
  known.production = 100.0;
  known.techLevel = 1.0;
  propose(2, "50", "0");
  // The list was not cleared, so the refusal is still at index 0 and the new answer follows at
  // index 1.
  ASSERT_EQ(host_.messages.size(), 2u);
  EXPECT_EQ(host_.messages[1].text, "Player2 accepts the alliance!");
  expectRecord(0, 2, 50, 0);
  expectRecord(1, 1, 0, 50);
}

TEST_F(AllianceDialogTest, AComputerSlotRunningTheDialogIsToldNothing) {
  // Slot 1 is a computer player, so the box with the outcome is left out, although the alliance is
  // still recorded.
  currentPlayer = 1;
  host_.answerMessage(kIdYes);
  propose(1, "15", "25");
  ASSERT_EQ(host_.messages.size(), 1u);  // only the human partner's question
  EXPECT_EQ(host_.messages[0].text,
            "Player1,\nPlayer2 offers you an Alliance. He wants 25% of your production. And he "
            "offers you 15% of his production.\nDo you accept?");
  expectRecord(1, 1, 15, 25);
}

TEST_F(AllianceDialogTest, PercentagesAreKeptWithin0To99) {
  // The proposal goes out with the corrected numbers: 150 becomes 99 and -5 becomes 0, and both
  // records hold these.
  host_.answerMessage(kIdYes);
  run([](Dialog& d, ScriptedHost& h) {
    const ControlSpec* offeredSpin = d.declaration(D::kOfferedSpinId);
    const ControlSpec* wantedSpin = d.declaration(D::kWantedSpinId);
    EXPECT_EQ(offeredSpin->buddyId, D::kOfferedId);
    EXPECT_EQ(wantedSpin->buddyId, D::kWantedId);
    EXPECT_EQ(offeredSpin->maxValue, 99);
    EXPECT_EQ(wantedSpin->minValue, 0);
    h.choose(d, D::kPartnerId, itemOf(d, 3));
    h.type(d, D::kOfferedId, "150");
    h.type(d, D::kWantedId, "-5");
    h.click(d, kIdOk);
    EXPECT_EQ(d.text(D::kOfferedId), "99");  // the dialog itself keeps the limits
    EXPECT_EQ(d.text(D::kWantedId), "0");
  });
  expectRecord(0, 3, 99, 0);
  expectRecord(2, 1, 0, 99);
}

TEST_F(AllianceDialogTest, StoredTermsOutsideTheRangeAreShownWithinIt) {
  // One share lies below the range and one above it, so both ends are covered: -20 is shown as 0
  // and 127 as 99.
  Alliance[0] = {3, -20, 127};
  Alliance[2] = {1, 127, -20};
  run([](Dialog& d, ScriptedHost&) {
    EXPECT_EQ(d.selection(D::kPartnerId), itemOf(d, 3));
    EXPECT_EQ(d.text(D::kOfferedId), "0");
    EXPECT_EQ(d.text(D::kWantedId), "99");
  });
}

TEST_F(AllianceDialogTest, NoneEndsTheAlliance) {
  Alliance[0] = {3, 10, 20};
  Alliance[2] = {1, 20, 10};
  run([](Dialog& d, ScriptedHost& h) {
    h.choose(d, D::kPartnerId, 0);
    h.click(d, kIdOk);
  });
  // Only the partner is cleared, on both sides; the old shares stay in the records, and neither
  // player gets a box.
  expectRecord(0, 0, 10, 20);
  expectRecord(2, 0, 20, 10);
  EXPECT_TRUE(host_.messages.empty());
}

TEST_F(AllianceDialogTest, AbbrechenChangesNothing) {
  Alliance[0] = {3, 10, 20};
  Alliance[2] = {1, 20, 10};
  EXPECT_FALSE(run([](Dialog& d, ScriptedHost& h) {
    EXPECT_EQ(d.text(kIdCancel), "Abbrechen");
    // Partner and share are changed first, so that Cancel has something to discard.
    h.choose(d, D::kPartnerId, itemOf(d, 2));
    h.type(d, D::kOfferedId, "50");
    h.click(d, kIdCancel);
  }));
  expectRecord(0, 3, 10, 20);
  expectRecord(2, 1, 20, 10);
  EXPECT_TRUE(host_.messages.empty());
}

TEST_F(AllianceDialogTest, TextThatIsNotANumberKeepsTheDialogOpen) {
  // Answers are used up in order: OK closes the box about the invalid number, Yes then accepts the
  // proposal made by the second click.
  host_.answerMessage(kIdOk);
  host_.answerMessage(kIdYes);
  run([](Dialog& d, ScriptedHost& h) {
    h.choose(d, D::kPartnerId, itemOf(d, 3));
    h.type(d, D::kOfferedId, "ten");
    h.click(d, kIdOk);
    EXPECT_FALSE(d.ended());
    EXPECT_EQ(Alliance[0].partner, 0);
    h.type(d, D::kOfferedId, "10");
    h.click(d, kIdOk);
  });
  ASSERT_GE(host_.messages.size(), 1u);
  EXPECT_EQ(host_.messages[0].caption, "Allianz");
  // The wanted share was never typed and counts as 0.
  expectRecord(0, 3, 10, 0);
}

TEST_F(AllianceDialogTest, APartnerThatLeftTheGameIsNotEndedByOk) {
  Alliance[0] = {4, 10, 20};  // slot 3 was removed from the game
  Alliance[3] = {1, 20, 10};
  run([](Dialog& d, ScriptedHost& h) {
    // Partner 4 is no longer in the list, so nothing is selected. That differs from index 0, None,
    // which ends an alliance: OK without a selection must leave both records alone.
    EXPECT_EQ(d.selection(D::kPartnerId), -1);
    h.click(d, kIdOk);
  });
  expectRecord(0, 4, 10, 20);
  expectRecord(3, 1, 20, 10);
}

TEST_F(AllianceDialogTest, NoDialogForASlotOutsideTheTables) {
  currentPlayer = 6;
  // Called directly instead of through run(), because no dialog opens and a queued step would
  // never be used.
  EXPECT_FALSE(runAllianceDialog(currentPlayer));
  EXPECT_TRUE(host_.dialogsRun.empty());
}

}  // namespace
