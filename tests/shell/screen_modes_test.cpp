// The screen's modes: the map screen enters the message walk or the send-fleet dialog, and the
// shell leaves the mode once the dialog step says it is over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/send_fleet_dialog.h"
#include "shell/screen.h"
#include "support/game_fixture.h"
#include "support/scripted_host.h"

namespace {

class ScreenModes : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    resetScreen();
    resetEventDisplay();
    resetSendFleetRequest();
  }
  void TearDown() override {
    resetEventDisplay();
    resetSendFleetRequest();
    resetScreen();
    GameTest::TearDown();
  }
  static void put(int index, uint8_t mask, const char* text) {
    EventQueue[index].mask = mask;
    copyText(EventQueue[index].text, text);
  }
  ScriptedHost host;
};

TEST_F(ScreenModes, EnteringSavesTheModeAndLeavingRestoresItWithARedraw) {
  ThisScreen.GameMode = 9;
  enterMode(kModeEvents);
  EXPECT_EQ(ThisScreen.GameMode, kModeEvents);
  EXPECT_EQ(ThisScreen.returnMode, 9);
  ThisScreen.redrawRequested = 0;
  leaveMode();
  EXPECT_EQ(ThisScreen.GameMode, 9);
  EXPECT_EQ(ThisScreen.returnMode, 0);
  EXPECT_EQ(ThisScreen.redrawRequested, 1);
}

// The walk stays in mode 4 while it shows a message and leaves at the tick that finds none.
TEST_F(ScreenModes, TheMessageWalkLeavesAtTheTickThatFindsNoMessage) {
  currentPlayer = 1;
  put(0, 2, "first");
  put(7, 2, "second");
  put(8, 1, "for slot 0");
  enterMode(kModeEvents);
  ThisScreen.redrawRequested = 0;
  std::vector<int> modes;
  for (int tick = 0; tick < 5 && ThisScreen.GameMode == kModeEvents; ++tick) {
    eventsModeStep();
    modes.push_back(ThisScreen.GameMode);
  }
  EXPECT_EQ(host.dialogsRun, (std::vector<std::string>{"Events", "Events"}));
  EXPECT_EQ(modes, (std::vector<int>{kModeEvents, kModeEvents, kModeMap}));
  EXPECT_EQ(ThisScreen.returnMode, 0);
  EXPECT_EQ(ThisScreen.redrawRequested, 1);
}

// While a dialog of the walk is open (a tick inside its loop) the mode stays.
TEST_F(ScreenModes, TheWalkStaysWhileItsDialogIsOpen) {
  enterMode(kModeEvents);
  EventDisplay.busy = 1;
  eventsModeStep();
  EXPECT_EQ(ThisScreen.GameMode, kModeEvents);
  EXPECT_EQ(ThisScreen.returnMode, kModeMap);
}

TEST_F(ScreenModes, SendFleetReturnsToTheSavedModeWithTheNumbers) {
  SendFleet.fightersAvailable = 12;
  enterMode(kModeSendFleet);
  ThisScreen.redrawRequested = 0;
  host.onNextDialog([](Dialog& d, ScriptedHost& h) {
    h.type(d, SendFleetDialog::kFightersId, "5");
    h.click(d, kIdOk);
  });
  sendFleetModeStep();
  EXPECT_EQ(SendFleet.fightersToSend, 5);
  EXPECT_EQ(SendFleet.pending, 1);
  EXPECT_EQ(ThisScreen.GameMode, kModeMap);
  EXPECT_EQ(ThisScreen.returnMode, 0);
  EXPECT_EQ(ThisScreen.redrawRequested, 1);
}

}  // namespace
