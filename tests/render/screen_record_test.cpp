// The screen record's start-up values.
#include <gtest/gtest.h>

#include "screen_fixture.h"

namespace {

TEST(ScreenRecordTest, ResetGivesTheStartUpScreen) {
  ScreenRecord screen{};
  screen.mapSize = 250;
  screen.cursorX = 4;
  screen.yaw[1] = 90.0f;
  screen.turnStarted = 1;
  screen.gl.listBase = 7;
  screen.GameMode = kModeSendFleet;
  screen.returnMode = 0;
  screen.redrawRequested = 1;
  screen.Input.lastKey = 'a';
  screen.Input.leftClicked = 1;
  resetScreenRecord(screen);
  EXPECT_EQ(screen.mapSize, 400);
  for (int p = 0; p < kConfigurableSlots; ++p) {
    EXPECT_FLOAT_EQ(screen.pitch[p], 270.0f);
    EXPECT_FLOAT_EQ(screen.yaw[p], 0.0f);
    EXPECT_EQ(screen.orientation[p], 5);
    EXPECT_EQ(screen.showPlanets[p], 1);
    EXPECT_EQ(screen.showFleets[p], 1);
  }
  EXPECT_EQ(screen.fullRedraw, 1);
  EXPECT_EQ(screen.cursorX, 0);
  EXPECT_EQ(screen.turnStarted, 0);
  EXPECT_EQ(screen.resourcesReady, 0);
  EXPECT_EQ(screen.gl.listBase, 0);
  EXPECT_EQ(screen.GameMode, kModeMap);
  EXPECT_EQ(screen.returnMode, kModeMap);
  EXPECT_EQ(screen.redrawRequested, 0);
  EXPECT_EQ(screen.Input.lastKey, kNoKey);
  EXPECT_EQ(screen.Input.leftClicked, 0);
}

// Every test starts from the start-up screen, shown to the renderer.
TEST(ScreenRecordTest, TheTestsScreenIsTheOneShown) {
  EXPECT_EQ(&ShownScreen(), &ThisScreen);
  EXPECT_EQ(ThisScreen.mapSize, 400);
}

}  // namespace
