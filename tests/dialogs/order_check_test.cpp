// The dialogs ask the rules whether the order they would give is refused before OK is
// pressed: OK is greyed out and the refusal's sentence is shown, except where OK itself
// answers the refusal in the game's own way.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "dialogs/alliance_dialog.h"
#include "dialogs/production_dialog.h"
#include "dialogs/send_fleet_dialog.h"
#include "support/game_fixture.h"
#include "support/scripted_host.h"

namespace {

constexpr int kSource = 111, kTarget = 222;

// Two humans in a running game; Player1 has 3 fighters and 1 destroyer at sector 111 and a
// Send Fleet request from there to 222 that claims more (a stale count).
void twoHumans() {
  Session.gameRunning = 1;
  for (int p = 0; p < 2; ++p) {
    PlayerType[p] = kHumanPlayer;
    copyText(PlayerNames[2 * p], kDefaultPlayerNames[2 * p]);
  }
  currentPlayer = 0;
  Galaxy[kSource][0].fleets[1].fighters = 3;
  Galaxy[kSource][0].fleets[1].destroyers = 1;
  allianceAllowed[0] = allianceAllowed[1] = 1;
  SendFleet.sourceX = SendFleet.sourceY = SendFleet.sourceZ = 1;
  SendFleet.targetX = SendFleet.targetY = SendFleet.targetZ = 2;
  SendFleet.fightersAvailable = 12;
  SendFleet.destroyersAvailable = 3;
}

struct Case {
  const char* name;
  std::function<void()> setUp;                      // after twoHumans()
  std::function<void()> run;                        // opens the dialog
  std::function<void(Dialog&, ScriptedHost&)> act;  // what the user does first
  int verdictId;
  bool okEnabled;
  std::string sentence;
};

// A failed case names itself rather than its bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

void sendFleet() {
  runSendFleetDialog();
}
void allianceOfPlayer1() {
  runAllianceDialog(0);
}
void chooseNone(Dialog& d, ScriptedHost& h) {
  h.choose(d, AllianceDialog::kPartnerId, 0);
}
void choosePlayer2(Dialog& d, ScriptedHost& h) {
  h.choose(d, AllianceDialog::kPartnerId, 1);
}
void nothing(Dialog&, ScriptedHost&) {}

const std::vector<Case> kCases = {
    {"fleet_within_the_source", [] {}, sendFleet,
     [](Dialog& d, ScriptedHost& h) { h.type(d, SendFleetDialog::kFightersId, "3"); },
     SendFleetDialog::kJointId, true, ""},
    // One fighter more than the source holds: the dialog's own limit (12) lets it through.
    {"fleet_one_above_the_source", [] {}, sendFleet,
     [](Dialog& d, ScriptedHost& h) { h.type(d, SendFleetDialog::kFightersId, "4"); },
     SendFleetDialog::kJointId, false,
     "The source sector holds only 3 fighters and 1 destroyers of Player1."},
    {"fleet_destroyers_above_the_source", [] {}, sendFleet,
     [](Dialog& d, ScriptedHost& h) { h.type(d, SendFleetDialog::kDestroyersId, "2"); },
     SendFleetDialog::kJointId, false,
     "The source sector holds only 3 fighters and 1 destroyers of Player1."},
    {"fleet_without_a_game", [] { Session.gameRunning = 0; }, sendFleet, nothing,
     SendFleetDialog::kJointId, false, "No game is running."},
    {"alliance_allowed", [] {}, allianceOfPlayer1, choosePlayer2, AllianceDialog::kVerdictId, true,
     ""},
    // OK stays: pressing it tells the proposer in the game's own box.
    {"alliance_not_this_round", [] { allianceAllowed[1] = 0; }, allianceOfPlayer1, choosePlayer2,
     AllianceDialog::kVerdictId, true, "Player2 cannot accept an Alliance this round."},
    // OK stays: there is nothing to end, and OK closes the dialog as before.
    {"alliance_none_without_an_alliance", [] {}, allianceOfPlayer1, chooseNone,
     AllianceDialog::kVerdictId, true, "Player1 has no alliance to end."},
    {"alliance_out_of_turn", [] { currentPlayer = 1; }, allianceOfPlayer1, choosePlayer2,
     AllianceDialog::kVerdictId, false, "It is not the turn of Player1."},
    {"plan_in_turn", [] {}, [] { runProductionDialog(0, -1, -1, -1); },
     [](Dialog& d, ScriptedHost& h) { h.type(d, ProductionDialog::kFirstShareId, "70"); },
     ProductionDialog::kVerdictId, true, ""},
    {"plan_out_of_turn", [] { currentPlayer = 1; }, [] { runProductionDialog(0, -1, -1, -1); },
     [](Dialog& d, ScriptedHost& h) { h.type(d, ProductionDialog::kFirstShareId, "70"); },
     ProductionDialog::kVerdictId, false, "It is not the turn of Player1."},
};

class OrderCheckTest : public GameTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    resetSendFleetRequest();
    twoHumans();
  }
  void TearDown() override {
    resetSendFleetRequest();
    GameTest::TearDown();
  }
  ScriptedHost host;
};

TEST_P(OrderCheckTest, OkIsGreyedOutWhileTheOrderWouldBeRefused) {
  const Case& c = GetParam();
  c.setUp();
  bool seen = false;
  host.onNextDialog([&](Dialog& d, ScriptedHost& h) {
    c.act(d, h);
    seen = true;
    EXPECT_EQ(d.enabled(kIdOk), c.okEnabled);
    EXPECT_EQ(d.text(c.verdictId), c.sentence);
  });
  c.run();
  EXPECT_TRUE(seen);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, OrderCheckTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

// A corrected number gives OK back, and the forecast returns where the sentence was.
TEST_F(OrderCheckTest, ACorrectedFleetGivesOkAndTheForecastBack) {
  host.onNextDialog([](Dialog& d, ScriptedHost& h) {
    h.type(d, SendFleetDialog::kFightersId, "4");
    EXPECT_FALSE(d.enabled(kIdOk));
    EXPECT_EQ(d.text(SendFleetDialog::kArrivalId), "");
    h.type(d, SendFleetDialog::kFightersId, "3");
    EXPECT_TRUE(d.enabled(kIdOk));
    EXPECT_NE(d.text(SendFleetDialog::kArrivalId), "");
    h.click(d, kIdOk);
  });
  runSendFleetDialog();
  EXPECT_EQ(SendFleet.fightersToSend, 3);
}

// The proposer who presses OK anyway hears the game's own answer, and nothing was bound.
TEST_F(OrderCheckTest, OkOnAPartnerWhoMayNotAllyTellsTheProposer) {
  allianceAllowed[1] = 0;
  host.onNextDialog([](Dialog& d, ScriptedHost& h) {
    choosePlayer2(d, h);
    h.click(d, kIdOk);
  });
  EXPECT_TRUE(runAllianceDialog(0));
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "Player2 cannot accept an Alliance this round!");
  EXPECT_EQ(Alliance[0].partner, 0);
}

}  // namespace
