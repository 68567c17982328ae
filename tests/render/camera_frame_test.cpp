// The camera as the map screen drives it: a quarter turn started, stepped and applied, and
// the set-up of the resources.
#include <gtest/gtest.h>

#include "gl_fixture.h"
#include "render/frame.h"
#include "render/render_lists.h"
#include "state/game_state.h"
#include "support/scripted_host.h"

namespace {

class CameraFrame : public RenderTest {};

TEST_F(CameraFrame, AQuarterTurnRunsAboutOneSecondAndThenLands) {
  Session.gameRunning = 1;
  currentPlayer = 0;
  PlayerType[0] = kHumanPlayer;
  Session.rotateCommand = 3;  // from the start view (orientation 5) to orientation 1
  StartSpin();
  EXPECT_EQ(Session.spin[1], 4.5f);
  EXPECT_EQ(Session.spin[0], 0.0f);
  frameTime = 10;
  int ticks = 0;
  Session.pickDirty = 0;
  while (StepSpin()) {
    ++ticks;
    ASSERT_LT(ticks, 1000);
  }
  EXPECT_EQ(ticks, 94);  // 95 steps of 0.9 degrees reach 90; the last one ends the turn
  EXPECT_EQ(Session.pickDirty, 1);
  EXPECT_EQ(Session.spin[0] + Session.spin[1] + Session.spin[2], 0.0f);
  EXPECT_FALSE(StepSpin());
  ApplyRotateCommand();
  EXPECT_EQ(Session.rotateCommand, 0);
  EXPECT_EQ(Session.orientation[0], 1);
  EXPECT_EQ(Session.yaw[0], 0.0f);
  EXPECT_EQ(Session.pitch[0], 0.0f);
}

TEST_F(CameraFrame, ApplyingBringsRollIntoOneTurnAndLeavesOtherSlots) {
  currentPlayer = 2;
  Session.orientation[2] = 6;
  Session.roll[2] = 270.0f;
  Session.rotateCommand = 1;  // orientation 6: roll +180
  ApplyRotateCommand();
  EXPECT_EQ(Session.roll[2], 90.0f);
  EXPECT_EQ(Session.orientation[2], 5);
  EXPECT_EQ(Session.pitch[2], -90.0f);
  EXPECT_EQ(Session.orientation[0], 5);
  EXPECT_EQ(Session.pitch[0], 270.0f);
}

TEST_F(CameraFrame, AliensAndRobotsTurnSlotZerosCamera) {
  currentPlayer = 4;
  Session.rotateCommand = 2;  // orientation 5: yaw 90, roll +90, orientation 3
  StartSpin();
  EXPECT_EQ(Session.spin[2], 4.5f);
  ApplyRotateCommand();
  EXPECT_EQ(Session.orientation[0], 3);
  EXPECT_EQ(Session.roll[0], 90.0f);
}

TEST_F(CameraFrame, AnOrientationOutsideTheTablesOnlyClearsTheCommand) {
  Session.orientation[0] = 9;
  Session.roll[0] = -30.0f;
  Session.rotateCommand = 4;
  StartSpin();
  EXPECT_EQ(Session.spin[0] + Session.spin[1] + Session.spin[2], 0.0f);
  ApplyRotateCommand();
  EXPECT_EQ(Session.rotateCommand, 0);
  EXPECT_EQ(Session.orientation[0], 9);
  EXPECT_EQ(Session.roll[0], 330.0f);
}

TEST(TitleLogo, GrowsHoldsAndShrinksInWholeSteps) {
  resetGameState();
  frameTime = 10;
  AdvanceLogo();  // starts shrinking from 0: becomes 1 and turns to growing
  EXPECT_EQ(Session.logoSize, 1);
  EXPECT_EQ(Session.logoGrowing, 1);
  for (int i = 0; i < 299; ++i) AdvanceLogo();
  EXPECT_EQ(Session.logoSize, 300);
  for (int i = 0; i < 100; ++i) AdvanceLogo();
  EXPECT_EQ(Session.logoGrowing, 1);
  AdvanceLogo();
  EXPECT_EQ(Session.logoHold, 101);
  EXPECT_EQ(Session.logoGrowing, 0);
  AdvanceLogo();
  EXPECT_EQ(Session.logoSize, 299);
  // A frame time of 9 ms moves nothing: (-5 x 9) / 50 truncates to 0.
  frameTime = 9;
  AdvanceLogo();
  EXPECT_EQ(Session.logoSize, 299);
  frameTime = 25;
  Session.logoGrowing = 1;
  Session.logoSize = 298;
  AdvanceLogo();
  EXPECT_EQ(Session.logoSize, 300);  // capped
  softwareRenderer = 1;
  AdvanceLogo();
  EXPECT_EQ(Session.logoSize, 200);
  resetGameState();
}

TEST(Viewports, TheMapIsTheSquareOfMapSizeCentredInTheMapArea) {
  resetGameState();
  windowWidth = 1280;
  windowHeight = 960;
  ViewportRect map = MapViewport();
  EXPECT_EQ(map.x, 40);
  EXPECT_EQ(map.y, 120);
  EXPECT_EQ(map.width, 800);
  EXPECT_EQ(map.height, 800);
  Session.mapSize = 200;
  map = MapViewport();
  EXPECT_EQ(map.x, 240);
  EXPECT_EQ(map.y, 320);
  EXPECT_EQ(map.width, 400);
  ViewportRect overlay = OverlayViewport();
  EXPECT_EQ(overlay.width, 1278);
  EXPECT_EQ(overlay.height, 958);
  resetGameState();
}

// A second set-up replaces the textures; the tests after it use what it made.
TEST_F(CameraFrame, SetUpShowsTheNoticeWhileItWorks) {
  ScriptedHost host;
  setUpResources();
  ASSERT_EQ(host.notices.size(), 1u);
  EXPECT_EQ(host.notices[0], (std::vector<std::string>{"Computing...", "Please Wait."}));
  EXPECT_FALSE(host.noticeVisible);
  EXPECT_NE(Session.sphere, nullptr);
  EXPECT_NE(Session.listBase, 0);
  EXPECT_TRUE(host.messages.empty()) << host.messages[0].text;
  EXPECT_NE(Session.textures[46].textureId, 0u);
}

}  // namespace
