// The command menu and the mouse: while the menu is open the game window hears no motion, so
// the click handler asks where the pointer is once the menu has gone; the camera arrows then
// act on that position. Clicks made meanwhile are not replayed.
#include <gtest/gtest.h>

#include "shell/command_menu.h"
#include "shell/map_screen.h"
#include "shell/screen.h"
#include "state/game_state.h"
#include "support/game_fixture.h"
#include "support/scripted_host.h"

namespace {

int frames = 0;

class PointerAfterMenuTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    mapScreenOps().drawFrame = [] { ++frames; };
    frames = 0;
    // Window pixels are twice the virtual screen's units.
    windowWidth = 1280;
    windowHeight = 960;
  }
  void TearDown() override {
    resetMapScreenOps();
    GameTest::TearDown();
  }
  ScriptedHost host;
};

// Window pixels of the "Commands" button and of the "view level up" arrow.
constexpr int kCommandsX = 2 * 478, kCommandsY = 2 * 286;
constexpr int kViewUpX = 2 * 105, kViewUpY = 2 * 445;

TEST_F(PointerAfterMenuTest, TheArrowsGoByWhereThePointerIsOnceTheMenuHasGone) {
  struct Case {
    const char* what;
    bool knownBefore;  // the host can tell where the pointer was before the menu opened
    int beforeX, beforeY;
    bool knownAfter;  // ... and where it is once the menu has closed
    int afterX, afterY;
    int viewLevel;
  } cases[] = {
      {"moved onto view level up, Escape", true, kCommandsX, kCommandsY, true, kViewUpX, kViewUpY,
       1},
      {"stayed on Commands", true, kCommandsX, kCommandsY, true, kCommandsX, kCommandsY, 0},
      // Read after the menu, not before it opened: the arrow under the pointer before counts
      // for nothing once the pointer has left it.
      {"came from the arrow and left it", true, kViewUpX, kViewUpY, true, kCommandsX, kCommandsY,
       0},
      {"the host cannot tell", false, 0, 0, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ThisScreen.viewLevel[0] = 0;
    ThisScreen.Input.mouseX = 478;  // where the Commands click was heard
    ThisScreen.Input.mouseY = 286;
    ThisScreen.Input.leftClicked = 1;
    ThisScreen.Input.leftDown = 0;
    ScriptedHost h;
    if (c.knownBefore) h.setPointer(c.beforeX, c.beforeY);
    h.onNextDialog([&](Dialog& menu, ScriptedHost& user) {
      if (c.knownAfter) user.setPointer(c.afterX, c.afterY);
      user.pressEscape(menu);
    });
    const int readsBefore = h.pointerReads;
    sidePanelClick(currentPlayer);
    EXPECT_EQ(h.dialogsRun.size(), 1u);
    EXPECT_EQ(h.pointerReads, readsBefore + 1);
    EXPECT_EQ(ThisScreen.viewLevel[0], c.viewLevel);
    // Only the arrows go by the new position: the rest of the tick keeps the click's, so that
    // the click cannot select a sector of the map where the pointer went. No press is made up.
    EXPECT_EQ(ThisScreen.Input.mouseX, 478);
    EXPECT_EQ(ThisScreen.Input.mouseY, 286);
    EXPECT_EQ(ThisScreen.Input.leftDown, 0);
  }
}

TEST_F(PointerAfterMenuTest, AClickOnAnArrowAloneReadsNoPointer) {
  host.setPointer(kCommandsX, kCommandsY);
  ThisScreen.Input.mouseX = 105;
  ThisScreen.Input.mouseY = 445;
  sidePanelClick(currentPlayer);
  EXPECT_EQ(host.pointerReads, 0);
  EXPECT_EQ(ThisScreen.viewLevel[0], 1);
  EXPECT_TRUE(host.dialogsRun.empty());
}

}  // namespace
