/*
 * Checks how a recorded function key becomes an open window. recordFunctionKey only notes the
 * request, and openRequestedWindow or the next mapScreenFrame serves it once, which the tests see
 * in the captions that ScriptedHost collects. The request is shared state that outlives a test, so
 * the fixture serves whatever is pending both before and after each one. The last tests check
 * which player slot the windows are shown for.
 */
#include "shell/war_room_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/map_screen.h"
#include "shell/screen.h"
#include "support/game_fixture.h"
#include "support/quiet_map_screen.h"
#include "support/scripted_host.h"

namespace {

class WarRoomKeysTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    quietMapScreen();
    ThisScreen.sourceX = -1;
    openRequestedWindow();  // nothing left over from another test
  }
  void TearDown() override {
    openRequestedWindow();
    resetMapScreenOps();
    GameTest::TearDown();
  }
};

TEST_F(WarRoomKeysTest, EachFunctionKeyOpensItsWindowAtTheNextFrame) {
  struct Case {
    int key;
    const char* caption;
  };
  const Case cases[] = {
      {kKeyF1, "Help"}, {kKeyF2, "Overview"}, {kKeyF3, "Messages"}, {kKeyF4, "Battles"}};
  PlayerType[0] = kHumanPlayer;
  currentPlayer = 0;
  for (const Case& c : cases) {
    // A fresh host for each key, so that dialogsRun holds only what this key opened and the size
    // of 1 below is exact.
    ScriptedHost host;
    recordFunctionKey(c.key);
    EXPECT_TRUE(host.dialogsRun.empty()) << "the callback only records";
    mapScreenFrame();
    EXPECT_EQ(host.dialogsRun, std::vector<std::string>{c.caption});
    mapScreenFrame();  // served once
    EXPECT_EQ(host.dialogsRun.size(), 1u) << c.caption;
  }
}

TEST_F(WarRoomKeysTest, OtherKeysAskForNothingAndALaterKeyWins) {
  recordFunctionKey(5);
  recordFunctionKey(0);
  EXPECT_EQ(requestedWindow(), WarRoomWindow::kNone);
  recordFunctionKey(kKeyF1);
  recordFunctionKey(kKeyF3);
  EXPECT_EQ(requestedWindow(), WarRoomWindow::kMessages);
  ScriptedHost host;
  // One request is kept, not a queue: F3 replaced F1, so the first call opens Messages and the
  // second finds nothing.
  EXPECT_TRUE(openRequestedWindow());
  EXPECT_FALSE(openRequestedWindow());
  EXPECT_EQ(host.dialogsRun, std::vector<std::string>{"Messages"});
}

TEST_F(WarRoomKeysTest, AFunctionKeyWithAltIsTheWindowManagersAndOpensNothing) {
  for (int key : {kKeyF1, kKeyF2, kKeyF3, kKeyF4}) {
    recordFunctionKey(key, true);
    EXPECT_EQ(requestedWindow(), WarRoomWindow::kNone) << key;
  }
  // Alt does not cancel a key asked for before it.
  recordFunctionKey(kKeyF2);
  recordFunctionKey(kKeyF4, true);
  EXPECT_EQ(requestedWindow(), WarRoomWindow::kOverview);
  ScriptedHost host;
  EXPECT_TRUE(openRequestedWindow());
}

TEST_F(WarRoomKeysTest, TheWindowsAreForTheHumanWhoseTurnItIs) {
  PlayerType[0] = kBlade;
  PlayerType[1] = kHumanPlayer;
  PlayerType[2] = kHumanPlayer;
  currentPlayer = 2;
  EXPECT_EQ(warRoomViewer(), 2);
  currentPlayer = 3;  // a computer's turn: the first human
  EXPECT_EQ(warRoomViewer(), 1);
  // With no human left the current slot itself is the answer, here 3; for kAlienSlot it falls back
  // to 0.
  PlayerType[1] = PlayerType[2] = kBlade;
  EXPECT_EQ(warRoomViewer(), 3);
  currentPlayer = kAlienSlot;
  EXPECT_EQ(warRoomViewer(), 0);
}

// A screen with a seat of its own opens the windows for its human while the others move.
TEST_F(WarRoomKeysTest, TheWindowsAreForTheLocalHuman) {
  PlayerType[1] = kHumanPlayer;
  PlayerType[2] = kHumanPlayer;
  // The second member is the slot this screen sits at. It wins over current player 1, although
  // slot 1 is human too.
  Seat = LocalSeat{0, 2};
  currentPlayer = 1;
  EXPECT_EQ(warRoomViewer(), 2);
}

}  // namespace
