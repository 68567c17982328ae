/*
 * Opens the list of turn alerts under a ScriptedHost and checks its rows, the sector it hands back
 * and the setting it shares with the messages window. Each test queues a step first, since
 * showAlerts runs that step on the dialog it opens and then returns the picked sector or -1. The
 * setting outlives a single test, so the fixture puts it back around each one.
 */
#include "dialogs/alerts_dialog.h"

#include <gtest/gtest.h>

#include "dialogs/messages_dialog.h"
#include "support/game_fixture.h"
#include "support/scripted_host.h"

namespace {

class AlertsDialogTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    useAlertsSetting(nullptr, nullptr);
    setAlertsAtTurnStart(true);
    roundNumber = 9;
  }
  void TearDown() override {
    setAlertsAtTurnStart(true);
    GameTest::TearDown();
  }
  // The tests address these by row, so their order matters: activating row 2 must return sector 0
  // 0 7, choosing row 1 must lead to 1 2 3.
  const std::vector<TurnAlert> alerts = {
      {AlertKind::kLost, sectorNumber(9, 0, 1), 9, "Arun was taken by Orm."},
      {AlertKind::kIncoming, sectorNumber(1, 2, 3), 10,
       "Enemy ships are still at Bex: the battle goes on in round 10."},
      {AlertKind::kRevolt, sectorNumber(0, 0, 7), 9, "The robots took Cyl in a revolt."}};
};

TEST_F(AlertsDialogTest, EachLineShowsItsSectorKindAndText) {
  ScriptedHost host;
  host.onNextDialog([&](Dialog& d, ScriptedHost& h) {
    ASSERT_EQ(d.rowCount(AlertsDialog::kListId), 3);
    const char* expected[3][3] = {
        {"9 0 1", "Lost", "Arun was taken by Orm."},
        {"1 2 3", "Enemy ships", "Enemy ships are still at Bex: the battle goes on in round 10."},
        {"0 0 7", "Revolt", "The robots took Cyl in a revolt."}};
    for (int row = 0; row < 3; ++row)
      for (int column = 0; column < 3; ++column)
        EXPECT_EQ(d.cell(AlertsDialog::kListId, row, column), expected[row][column]);
    // The first line is selected from the start, yet OK still returns -1: a selection alone is no
    // pick.
    EXPECT_EQ(d.selection(AlertsDialog::kListId), 0);
    h.click(d, kIdOk);
  });
  EXPECT_EQ(showAlerts(1, alerts), -1);  // closed without a pick
  EXPECT_EQ(host.dialogsRun, std::vector<std::string>{"Alerts"});
}

TEST_F(AlertsDialogTest, AnActivatedLineOrShowOnMapPicksItsSector) {
  ScriptedHost host;
  host.onNextDialog([](Dialog& d, ScriptedHost& h) { h.activateRow(d, AlertsDialog::kListId, 2); });
  EXPECT_EQ(showAlerts(1, alerts), sectorNumber(0, 0, 7));
  host.onNextDialog([](Dialog& d, ScriptedHost& h) {
    h.chooseRow(d, AlertsDialog::kListId, 1);
    h.click(d, AlertsDialog::kShowOnMapId);
  });
  EXPECT_EQ(showAlerts(1, alerts), sectorNumber(1, 2, 3));
  host.onNextDialog([](Dialog& d, ScriptedHost& h) { h.pressEscape(d); });
  EXPECT_EQ(showAlerts(1, alerts), -1);
}

TEST_F(AlertsDialogTest, NoLinesNoList) {
  ScriptedHost host;
  EXPECT_EQ(showAlerts(1, {}), -1);
  EXPECT_TRUE(host.dialogsRun.empty());
}

// Kept outside the test because readStored and writeStored receive nothing through which they
// could reach a local variable.
bool stored = true;
bool readStored() {
  return stored;
}
void writeStored(bool on) {
  stored = on;
}

TEST_F(AlertsDialogTest, TheListAndTheMessagesWindowHoldTheSetting) {
  useAlertsSetting(readStored, writeStored);
  ScriptedHost host;
  host.onNextDialog([](Dialog& d, ScriptedHost& h) {
    EXPECT_TRUE(d.checked(AlertsDialog::kShowAtStartId));
    h.click(d, AlertsDialog::kShowAtStartId);
    h.click(d, kIdOk);
  });
  showAlerts(1, alerts);
  EXPECT_FALSE(stored);
  host.onNextDialog([](Dialog& d, ScriptedHost& h) {
    EXPECT_FALSE(d.checked(MessagesDialog::kAlertsId));
    h.click(d, MessagesDialog::kAlertsId);
    h.click(d, kIdOk);
  });
  showMessages(1, 0);
  EXPECT_TRUE(stored);
  EXPECT_TRUE(alertsAtTurnStart());
  // TearDown sets only the value, so the callbacks are detached here; otherwise they would stay
  // attached until this fixture's next SetUp.
  useAlertsSetting(nullptr, nullptr);
}

}  // namespace
