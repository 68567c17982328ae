// The screen's own steps around the drawing: the camera as the map screen drives it (a quarter
// turn started, stepped and applied), the title logo and the "Send from" text. The drawings
// are counted, not made.
#include <gtest/gtest.h>

#include "render/frame.h"
#include "shell/map_screen.h"
#include "shell/panel_controls.h"
#include "shell/screen.h"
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
  ThisScreen.rotateCommand = 3;  // from the start view (orientation 5) to orientation 1
  startSpin();
  EXPECT_EQ(ThisScreen.spin[1], 4.5f);
  EXPECT_EQ(ThisScreen.spin[0], 0.0f);
  frameTime = 10;
  int ticks = 0;
  while (stepSpin()) {
    ++ticks;
    ASSERT_LT(ticks, 1000);
  }
  EXPECT_EQ(ticks, 94);  // 95 steps of 0.9 degrees reach 90; the last one ends the turn
  EXPECT_EQ(spinFrames, 94);
  EXPECT_EQ(ThisScreen.spin[0] + ThisScreen.spin[1] + ThisScreen.spin[2], 0.0f);
  EXPECT_FALSE(stepSpin());
  applyRotateCommand();
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(ThisScreen.rotateCommand, 0);
  EXPECT_EQ(ThisScreen.orientation[0], 1);
  EXPECT_EQ(ThisScreen.yaw[0], 0.0f);
  EXPECT_EQ(ThisScreen.pitch[0], 0.0f);
}

TEST_F(CameraSteps, ApplyingBringsRollIntoOneTurnAndLeavesOtherSlots) {
  currentPlayer = 2;
  ThisScreen.orientation[2] = 6;
  ThisScreen.roll[2] = 270.0f;
  ThisScreen.rotateCommand = 1;  // orientation 6: roll +180
  applyRotateCommand();
  EXPECT_EQ(ThisScreen.roll[2], 90.0f);
  EXPECT_EQ(ThisScreen.orientation[2], 5);
  EXPECT_EQ(ThisScreen.pitch[2], -90.0f);
  EXPECT_EQ(ThisScreen.orientation[0], 5);
  EXPECT_EQ(ThisScreen.pitch[0], 270.0f);
}

TEST_F(CameraSteps, AliensAndRobotsTurnSlotZerosCamera) {
  currentPlayer = 4;
  ThisScreen.rotateCommand = 2;  // orientation 5: yaw 90, roll +90, orientation 3
  startSpin();
  EXPECT_EQ(ThisScreen.spin[2], 4.5f);
  applyRotateCommand();
  EXPECT_EQ(ThisScreen.orientation[0], 3);
  EXPECT_EQ(ThisScreen.roll[0], 90.0f);
}

TEST_F(CameraSteps, AnOrientationOutsideTheTablesOnlyClearsTheCommand) {
  ThisScreen.orientation[0] = 9;
  ThisScreen.roll[0] = -30.0f;
  ThisScreen.rotateCommand = 4;
  startSpin();
  EXPECT_EQ(ThisScreen.spin[0] + ThisScreen.spin[1] + ThisScreen.spin[2], 0.0f);
  applyRotateCommand();
  EXPECT_EQ(ThisScreen.rotateCommand, 0);
  EXPECT_EQ(ThisScreen.orientation[0], 9);
  EXPECT_EQ(ThisScreen.roll[0], 330.0f);
}

TEST_F(CameraSteps, TheTitleLogoGrowsHoldsAndShrinksInWholeSteps) {
  frameTime = 10;
  advanceLogo();  // starts shrinking from 0: becomes 1 and turns to growing
  EXPECT_EQ(ThisScreen.logoSize, 1);
  EXPECT_EQ(ThisScreen.logoGrowing, 1);
  for (int i = 0; i < 299; ++i) advanceLogo();
  EXPECT_EQ(ThisScreen.logoSize, 300);
  for (int i = 0; i < 100; ++i) advanceLogo();
  EXPECT_EQ(ThisScreen.logoGrowing, 1);
  advanceLogo();
  EXPECT_EQ(ThisScreen.logoHold, 101);
  EXPECT_EQ(ThisScreen.logoGrowing, 0);
  advanceLogo();
  EXPECT_EQ(ThisScreen.logoSize, 299);
  // A frame time of 9 ms moves nothing: (-5 x 9) / 50 truncates to 0.
  frameTime = 9;
  advanceLogo();
  EXPECT_EQ(ThisScreen.logoSize, 299);
  frameTime = 25;
  ThisScreen.logoGrowing = 1;
  ThisScreen.logoSize = 298;
  advanceLogo();
  EXPECT_EQ(ThisScreen.logoSize, 300);  // capped
  softwareRenderer = 1;
  advanceLogo();
  EXPECT_EQ(ThisScreen.logoSize, 200);
}

// The logo moves on before each frame drawn without a game, and stands still in a game.
TEST_F(CameraSteps, TheLogoStepsOnceForEachFrameWithoutAGame) {
  frameTime = 10;
  ThisScreen.logoSize = 100;
  ThisScreen.logoGrowing = 1;
  drawScreen();
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(ThisScreen.logoSize, 101);
  ThisScreen.rotateCommand = 3;
  startSpin();
  EXPECT_TRUE(stepSpin());
  EXPECT_EQ(ThisScreen.logoSize, 102);
  Session.gameRunning = 1;
  drawScreen();
  EXPECT_EQ(frames, 2);
  EXPECT_EQ(ThisScreen.logoSize, 102);
}

TEST_F(CameraSteps, TheSendFromTextNamesTheSourceXThenYThenZ) {
  copyText(ThisScreen.sendFromLabel[1], "77");
  ThisScreen.sourceX = -1;
  labelSelectedSource(1);
  EXPECT_STREQ(ThisScreen.sendFromLabel[1], "77");  // no source: the typed text stays
  ThisScreen.sourceX = 1;
  ThisScreen.sourceY = 2;
  ThisScreen.sourceZ = 3;
  labelSelectedSource(1);
  EXPECT_STREQ(ThisScreen.sendFromLabel[1], "123");
  EXPECT_STREQ(ThisScreen.sendFromLabel[0], "");  // only the slot's own text
}

TEST_F(CameraSteps, APlanetPickedFromTheListIsTheSourceWhenOwnAndTheTargetOtherwise) {
  Galaxy[sectorNumber(1, 2, 3)][0].owner = 1;
  Galaxy[sectorNumber(4, 5, 6)][0].owner = 2;
  Intel[sectorNumber(4, 5, 6)][1].owner = 1;  // what slot 1 believes does not make a source
  ThisScreen.sourceX = -1;
  selectPickedPlanet(1, sectorNumber(1, 2, 3));
  EXPECT_EQ(ThisScreen.sourceX, 1);
  EXPECT_EQ(ThisScreen.sourceY, 2);
  EXPECT_EQ(ThisScreen.sourceZ, 3);
  EXPECT_STREQ(ThisScreen.sendFromLabel[1], "123");
  EXPECT_EQ(ThisScreen.cursorZ, 3);
  selectPickedPlanet(1, sectorNumber(4, 5, 6));
  EXPECT_EQ(ThisScreen.sourceX, 1);  // the source stays
  EXPECT_EQ(ThisScreen.targetX, 4);
  EXPECT_EQ(ThisScreen.targetY, 5);
  EXPECT_EQ(ThisScreen.targetZ, 6);
  EXPECT_STREQ(ThisScreen.sendToLabel[1], "456");
  EXPECT_EQ(ThisScreen.cursorX, 4);
  EXPECT_EQ(ThisScreen.cursorY, 5);
  EXPECT_EQ(ThisScreen.cursorZ, 6);
  selectPickedPlanet(1, -1);  // nothing picked
  EXPECT_EQ(ThisScreen.targetX, 4);
  EXPECT_EQ(ThisScreen.cursorX, 4);
}

TEST_F(CameraSteps, ThePlanetListMeasuresFromTheSourceOrElseTheHomePlanet) {
  homeX[1] = 7, homeY[1] = 8, homeZ[1] = 9;
  ThisScreen.sourceX = -1;
  EXPECT_EQ(planetListOrigin(1), sectorNumber(7, 8, 9));
  ThisScreen.sourceX = 1, ThisScreen.sourceY = 2, ThisScreen.sourceZ = 3;
  EXPECT_EQ(planetListOrigin(1), sectorNumber(1, 2, 3));
  ThisScreen.sourceX = -1;
  homeX[1] = -1;  // no home either
  EXPECT_EQ(planetListOrigin(1), -1);
}

// Each frame drawn shows the shown slot's "Send from" text in step with the source.
TEST_F(CameraSteps, AFrameLabelsTheSelectedSourceFirst) {
  static char seen[4];
  mapScreenOps().drawFrame = [] { copyText(seen, ThisScreen.sendFromLabel[2]); };
  currentPlayer = 2;
  Session.gameRunning = 1;
  ThisScreen.sourceX = 4;
  ThisScreen.sourceY = 0;
  ThisScreen.sourceZ = 9;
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
    ThisScreen.drawnOnce = 1;
    ThisScreen.redrawRequested = c.redraw;
    drawScreen();
    EXPECT_EQ(frames, c.frames) << c.situation;
    EXPECT_EQ(ThisScreen.drawnOnce, 1) << c.situation;
  }
  ThisScreen.drawnOnce = 0;
  PlayerType[0] = kHumanPlayer;
  ThisScreen.redrawRequested = 0;
  frames = 0;
  drawScreen();
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(ThisScreen.drawnOnce, 1);
}

// A frame that draws nothing leaves the picking image to be read as it is.
TEST_F(CameraSteps, AFrameThatDrawsNothingKeepsThePickingImage) {
  PlayerType[0] = kHumanPlayer;
  Session.gameRunning = 1;
  ThisScreen.drawnOnce = 1;
  MarkPickingImageFresh();
  drawScreen();
  EXPECT_EQ(frames, 0);
  EXPECT_FALSE(PickingImageStale());
}

// What the screen does with an ended turn: the rules report it, the screen follows.
TEST_F(CameraSteps, TheScreenFollowsAnEndedTurn) {
  struct Case {
    const char* turn;
    TurnOutcome outcome;
    int cursorX, drawnOnce, viewLevel, logoSize;
  };
  const Case cases[] = {
      {"to a slot with a home", {2, true, 7, 8, 9, false, false}, 7, 1, 5, 30},
      {"to a slot without a home", {3, false, 0, 0, 0, false, false}, 4, 1, 5, 30},
      {"from slot 5 to slot 0", {0, true, 1, 2, 3, true, false}, 1, 0, 5, 30},
      {"that ended the game", {0, true, 1, 2, 3, true, true}, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    ThisScreen.sourceX = 4;
    ThisScreen.mapVisited = 1;
    ThisScreen.turnStarted = 0;
    ThisScreen.drawnOnce = 1;
    ThisScreen.cursorX = 4;
    for (int32_t& level : ThisScreen.viewLevel) level = 5;
    ThisScreen.logoSize = 30;
    followTurn(c.outcome);
    EXPECT_EQ(ThisScreen.sourceX, -1) << c.turn;
    EXPECT_EQ(ThisScreen.mapVisited, 0) << c.turn;
    EXPECT_EQ(ThisScreen.turnStarted, 1) << c.turn;
    EXPECT_EQ(ThisScreen.cursorX, c.cursorX) << c.turn;
    if (c.outcome.hasHome) {
      EXPECT_EQ(ThisScreen.cursorY, c.outcome.homeY) << c.turn;
      EXPECT_EQ(ThisScreen.cursorZ, c.outcome.homeZ) << c.turn;
    }
    EXPECT_EQ(ThisScreen.drawnOnce, c.drawnOnce) << c.turn;
    EXPECT_EQ(ThisScreen.viewLevel[3], c.viewLevel) << c.turn;
    EXPECT_EQ(ThisScreen.viewLevel[0], c.viewLevel) << c.turn;
    EXPECT_EQ(ThisScreen.logoSize, c.logoSize) << c.turn;
  }
}

}  // namespace
