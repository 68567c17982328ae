// The screen's own steps around the drawing: the camera as the map screen drives it (a quarter
// turn started, stepped and applied), the title logo and the "Send from" text. The drawings
// are counted, not made.
#include <gtest/gtest.h>

#include "render/frame.h"
#include "shell/map_screen.h"
#include "shell/panel_controls.h"
#include "support/game_fixture.h"

namespace {

int frames = 0;
int spinFrames = 0;

class CameraSteps : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    frames = spinFrames = 0;
    MapScreenOps& ops = mapScreenOps();
    ops.drawFrame = [] { ++frames; };
    ops.drawSpinFrame = [] { ++spinFrames; };
  }
  void TearDown() override {
    resetMapScreenOps();
    GameTest::TearDown();
  }
};

TEST_F(CameraSteps, AQuarterTurnRunsAboutOneSecondAndThenLands) {
  Session.gameRunning = 1;
  currentPlayer = 0;
  PlayerType[0] = kHumanPlayer;
  Session.rotateCommand = 3;  // from the start view (orientation 5) to orientation 1
  startSpin();
  EXPECT_EQ(Session.spin[1], 4.5f);
  EXPECT_EQ(Session.spin[0], 0.0f);
  frameTime = 10;
  int ticks = 0;
  while (stepSpin()) {
    ++ticks;
    ASSERT_LT(ticks, 1000);
  }
  EXPECT_EQ(ticks, 94);  // 95 steps of 0.9 degrees reach 90; the last one ends the turn
  EXPECT_EQ(spinFrames, 94);
  EXPECT_EQ(Session.spin[0] + Session.spin[1] + Session.spin[2], 0.0f);
  EXPECT_FALSE(stepSpin());
  applyRotateCommand();
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(Session.rotateCommand, 0);
  EXPECT_EQ(Session.orientation[0], 1);
  EXPECT_EQ(Session.yaw[0], 0.0f);
  EXPECT_EQ(Session.pitch[0], 0.0f);
}

TEST_F(CameraSteps, ApplyingBringsRollIntoOneTurnAndLeavesOtherSlots) {
  currentPlayer = 2;
  Session.orientation[2] = 6;
  Session.roll[2] = 270.0f;
  Session.rotateCommand = 1;  // orientation 6: roll +180
  applyRotateCommand();
  EXPECT_EQ(Session.roll[2], 90.0f);
  EXPECT_EQ(Session.orientation[2], 5);
  EXPECT_EQ(Session.pitch[2], -90.0f);
  EXPECT_EQ(Session.orientation[0], 5);
  EXPECT_EQ(Session.pitch[0], 270.0f);
}

TEST_F(CameraSteps, AliensAndRobotsTurnSlotZerosCamera) {
  currentPlayer = 4;
  Session.rotateCommand = 2;  // orientation 5: yaw 90, roll +90, orientation 3
  startSpin();
  EXPECT_EQ(Session.spin[2], 4.5f);
  applyRotateCommand();
  EXPECT_EQ(Session.orientation[0], 3);
  EXPECT_EQ(Session.roll[0], 90.0f);
}

TEST_F(CameraSteps, AnOrientationOutsideTheTablesOnlyClearsTheCommand) {
  Session.orientation[0] = 9;
  Session.roll[0] = -30.0f;
  Session.rotateCommand = 4;
  startSpin();
  EXPECT_EQ(Session.spin[0] + Session.spin[1] + Session.spin[2], 0.0f);
  applyRotateCommand();
  EXPECT_EQ(Session.rotateCommand, 0);
  EXPECT_EQ(Session.orientation[0], 9);
  EXPECT_EQ(Session.roll[0], 330.0f);
}

TEST_F(CameraSteps, TheTitleLogoGrowsHoldsAndShrinksInWholeSteps) {
  frameTime = 10;
  advanceLogo();  // starts shrinking from 0: becomes 1 and turns to growing
  EXPECT_EQ(Session.logoSize, 1);
  EXPECT_EQ(Session.logoGrowing, 1);
  for (int i = 0; i < 299; ++i) advanceLogo();
  EXPECT_EQ(Session.logoSize, 300);
  for (int i = 0; i < 100; ++i) advanceLogo();
  EXPECT_EQ(Session.logoGrowing, 1);
  advanceLogo();
  EXPECT_EQ(Session.logoHold, 101);
  EXPECT_EQ(Session.logoGrowing, 0);
  advanceLogo();
  EXPECT_EQ(Session.logoSize, 299);
  // A frame time of 9 ms moves nothing: (-5 x 9) / 50 truncates to 0.
  frameTime = 9;
  advanceLogo();
  EXPECT_EQ(Session.logoSize, 299);
  frameTime = 25;
  Session.logoGrowing = 1;
  Session.logoSize = 298;
  advanceLogo();
  EXPECT_EQ(Session.logoSize, 300);  // capped
  softwareRenderer = 1;
  advanceLogo();
  EXPECT_EQ(Session.logoSize, 200);
}

// The logo moves on before each frame drawn without a game, and stands still in a game.
TEST_F(CameraSteps, TheLogoStepsOnceForEachFrameWithoutAGame) {
  frameTime = 10;
  Session.logoSize = 100;
  Session.logoGrowing = 1;
  drawScreen();
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(Session.logoSize, 101);
  Session.rotateCommand = 3;
  startSpin();
  EXPECT_TRUE(stepSpin());
  EXPECT_EQ(Session.logoSize, 102);
  Session.gameRunning = 1;
  drawScreen();
  EXPECT_EQ(frames, 2);
  EXPECT_EQ(Session.logoSize, 102);
}

TEST_F(CameraSteps, TheSendFromTextNamesTheSourceXThenYThenZ) {
  copyText(Session.sendFromLabel[1], "77");
  Session.sourceX = -1;
  labelSelectedSource(1);
  EXPECT_STREQ(Session.sendFromLabel[1], "77");  // no source: the typed text stays
  Session.sourceX = 1;
  Session.sourceY = 2;
  Session.sourceZ = 3;
  labelSelectedSource(1);
  EXPECT_STREQ(Session.sendFromLabel[1], "123");
  EXPECT_STREQ(Session.sendFromLabel[0], "");  // only the slot's own text
}

// Each frame drawn shows the shown slot's "Send from" text in step with the source.
TEST_F(CameraSteps, AFrameLabelsTheSelectedSourceFirst) {
  static char seen[4];
  mapScreenOps().drawFrame = [] { copyText(seen, Session.sendFromLabel[2]); };
  currentPlayer = 2;
  Session.gameRunning = 1;
  Session.sourceX = 4;
  Session.sourceY = 0;
  Session.sourceZ = 9;
  drawScreen();
  EXPECT_STREQ(seen, "409");
}

// During a computer turn the frame is drawn once; the static layer asked for draws it again,
// and without any human every computer turn is shown.
TEST_F(CameraSteps, AFrameDrawnDuringAComputerTurnIsNotDrawnAgain) {
  struct Case {
    const char* situation;
    uint8_t human, redraw;
    int frames;
  };
  const Case cases[] = {{"a human plays", kHumanPlayer, 0, 0},
                        {"the static layer asked for", kHumanPlayer, 1, 1},
                        {"no human plays", kBlade, 0, 1}};
  for (const Case& c : cases) {
    frames = 0;
    PlayerType[0] = c.human;
    PlayerType[1] = kBlade;
    Session.gameRunning = 1;
    Session.drawnOnce = 1;
    redrawRequested = c.redraw;
    drawScreen();
    EXPECT_EQ(frames, c.frames) << c.situation;
    EXPECT_EQ(Session.drawnOnce, 1) << c.situation;
  }
  Session.drawnOnce = 0;
  PlayerType[0] = kHumanPlayer;
  redrawRequested = 0;
  frames = 0;
  drawScreen();
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(Session.drawnOnce, 1);
}

// A frame that draws nothing leaves the picking image to be read as it is.
TEST_F(CameraSteps, AFrameThatDrawsNothingKeepsThePickingImage) {
  PlayerType[0] = kHumanPlayer;
  Session.gameRunning = 1;
  Session.drawnOnce = 1;
  MarkPickingImageFresh();
  drawScreen();
  EXPECT_EQ(frames, 0);
  EXPECT_FALSE(PickingImageStale());
}

}  // namespace
