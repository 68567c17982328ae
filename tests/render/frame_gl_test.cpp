// Whole frames drawn by DrawFrame and read back: the redraw flags, the map frame, the markers,
// the panel values in their colours and places, the title logo; each scene is also written
// to <build>/screenshots for a look.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "gl_fixture.h"
#include "render/camera.h"
#include "render/frame.h"
#include "render/scene.h"
#include "screen_fixture.h"
#include "state/game_state.h"

namespace {

class FrameTest : public RenderTest {
 protected:
  using PixelTest = std::function<bool(const uint8_t*)>;

  // Pixels of the read-back frame inside the virtual-screen rectangle (inclusive, y downward)
  // that pass the test.
  static int countIn(const RgbImage& image, int vx0, int vy0, int vx1, int vy1,
                     const PixelTest& test) {
    int n = 0;
    for (int vy = vy0; vy <= vy1; ++vy)
      for (int vx = vx0; vx <= vx1; ++vx) {
        int px, py;
        virtualToPixel(vx, vy, &px, &py);
        if (py >= kHeight) py = kHeight - 1;
        if (test(image.at(px, py))) ++n;
      }
    return n;
  }
  // Pixels around the projected centre of a galaxy-frame point.
  static int countAround(const RgbImage& image, const Vec3& point, int radius,
                         const PixelTest& test) {
    double x, y;
    if (!projectToWindow(point, &x, &y)) return 0;
    int n = 0;
    for (int py = int(y) - radius; py <= int(y) + radius; ++py)
      for (int px = int(x) - radius; px <= int(x) + radius; ++px)
        if (px >= 0 && py >= 0 && px < kWidth && py < kHeight && test(image.at(px, py))) ++n;
    return n;
  }
  static bool isRed(const uint8_t* p) { return p[0] > 200 && p[1] < 60 && p[2] < 60; }
  static bool isGreen(const uint8_t* p) { return p[0] < 60 && p[1] > 200 && p[2] < 60; }
  static bool isWhite(const uint8_t* p) { return p[0] > 245 && p[1] > 245 && p[2] > 245; }
  static bool isMagenta(const uint8_t* p) { return p[0] > 250 && p[1] < 5 && p[2] > 250; }
  static PixelTest isGrey(int level) {
    return [level](const uint8_t* p) {
      return std::abs(p[0] - level) <= 2 && std::abs(p[1] - level) <= 2 &&
             std::abs(p[2] - level) <= 2;
    };
  }

  static Vec3 centreOf(int x, int y, int z) {
    return {40.0 * x + 20, 40.0 * y + 20, -40.0 * z - 20};
  }

  // A mid-game galaxy: planets of three owners and the neutrals, a fleet in deep space.
  static void fillMidGame() {
    startGame();
    homeX[0] = 2;
    homeY[0] = 3;
    homeZ[0] = 0;
    const int owners[] = {-1, 0, 1, -1, 2};
    int i = 0;
    for (int s = 7; s < kSectorCount && i < 40; s += 23, ++i) {
      addPlanet(sectorX(s), sectorY(s), sectorZ(s), owners[i % 5]);
      Intel[s][0].textureId = static_cast<int32_t>(ThisScreen.gl.textures[1 + i].textureId);
    }
    addPlanet(2, 3, 0, 0);
    Intel[230][0].textureId = static_cast<int32_t>(ThisScreen.gl.textures[41].textureId);
    addDeepSpaceFleet(5, 0, 5, 0, 20);
  }

  static void drawFullFrame() {
    ThisScreen.redrawRequested = 1;
    DrawFrame();
  }
};

TEST_F(FrameTest, TheStaticLayerIsDrawnOnlyWhenRequested) {
  fillMidGame();
  fillBackBuffer(1, 0, 1);
  ThisScreen.redrawRequested = 0;
  DrawFrame();
  RgbImage kept = readBack();
  // Left of the map and below the camera controls nothing repaints without a request.
  EXPECT_EQ(countIn(kept, 2, 200, 12, 210, isMagenta), 11 * 11);
  // The information box is repainted in every frame.
  EXPECT_EQ(countIn(kept, 620, 100, 626, 110, isGrey(51)), 7 * 11);
  fillBackBuffer(1, 0, 1);
  ThisScreen.redrawRequested = 1;
  DrawFrame();
  RgbImage full = readBack();
  EXPECT_EQ(countIn(full, 2, 200, 12, 210, isMagenta), 0);
}

TEST_F(FrameTest, TheMapFrameIsLightLeftAndBelowDarkerRightAndAbove) {
  startGame();
  drawFullFrame();
  RgbImage image = readBack();
  EXPECT_EQ(countIn(image, 20, 100, 20, 300, isGrey(204)), 201);    // left
  EXPECT_EQ(countIn(image, 100, 419, 300, 419, isGrey(204)), 201);  // bottom
  EXPECT_EQ(countIn(image, 419, 100, 419, 300, isGrey(128)), 201);  // right
  EXPECT_EQ(countIn(image, 100, 21, 300, 21, isGrey(128)), 201);    // top (row 20 is above)
  EXPECT_EQ(countIn(image, 30, 30, 60, 60, isGrey(0)), 31 * 31);    // the black backdrop
}

TEST_F(FrameTest, MarkersShowCursorSourceThreatAndFleetsOnTheWay) {
  startGame();
  addPlanet(2, 0, 2, 1);  // cursor
  addPlanet(7, 0, 2, 1);  // threatened by the player's ships as foreigners
  addPlanet(2, 0, 7, 1);  // the player's fleet on the way
  addPlanet(7, 0, 7, 1);  // nothing
  ThisScreen.cursorX = 2, ThisScreen.cursorY = 0, ThisScreen.cursorZ = 2;
  for (int v = 0; v < kViewsPerSector; ++v) Intel[sectorNumber(7, 0, 2)][v].fleets[1].fighters = 5;
  TransitTable[sectorNumber(2, 0, 7)][4] = Fleet{3, 0, 10, {}, 1.0, 2, 0, {}};
  drawFullFrame();
  RgbImage image = readBack();
  savePng(image, "markers");
  EXPECT_GT(countAround(image, centreOf(2, 0, 2), 30, isWhite), 20);
  EXPECT_GT(countAround(image, centreOf(7, 0, 2), 30, isRed), 20);
  EXPECT_GT(countAround(image, centreOf(2, 0, 7), 30, isGreen), 20);
  for (auto test : {isWhite, isRed, isGreen})
    EXPECT_EQ(countAround(image, centreOf(7, 0, 7), 30, test), 0);
  // The source is grey and replaces the white cursor cube.
  ThisScreen.sourceX = 2, ThisScreen.sourceY = 0, ThisScreen.sourceZ = 2;
  drawFullFrame();
  image = readBack();
  EXPECT_EQ(countAround(image, centreOf(2, 0, 2), 30, isWhite), 0);
  EXPECT_GT(countAround(image, centreOf(2, 0, 2), 30, isGrey(128)), 20);
}

TEST_F(FrameTest, ThePanelShowsItsValuesInTheirColoursAndPlaces) {
  fillMidGame();
  roundNumber = 7;
  ThisScreen.cursorX = 2, ThisScreen.cursorY = 3, ThisScreen.cursorZ = 0;
  drawFullFrame();
  RgbImage image = readBack();
  savePng(image, "panel");
  // The round number in red in its box, the production ("12") in green on its row.
  EXPECT_GT(countIn(image, 76, 4, 99, 16, isRed), 15);
  EXPECT_GT(countIn(image, 509, 149, 530, 161, isGreen), 15);
  // Rows without a value stay dark: "Distance:" without a source.
  EXPECT_EQ(countIn(image, 509, 249, 560, 261, isGreen), 0);
  // "Simple Rules" hide the tech level.
  EXPECT_GT(countIn(image, 509, 129, 540, 141, isGreen), 15);
  Options.simpleRules = 1;
  drawFullFrame();
  EXPECT_EQ(countIn(readBack(), 509, 129, 540, 141, isGreen), 0);
  // With a source the distance appears.
  ThisScreen.sourceX = 2, ThisScreen.sourceY = 3, ThisScreen.sourceZ = 1;
  drawFullFrame();
  EXPECT_GT(countIn(readBack(), 509, 249, 540, 261, isGreen), 15);
}

TEST_F(FrameTest, WithoutAGameTheInformationBoxStaysEmpty) {
  fillMidGame();
  Session.gameRunning = 0;
  Options.unknownTeritory = 1;
  drawFullFrame();
  RgbImage image = readBack();
  EXPECT_EQ(countIn(image, 505, 10, 630, 265, isGreen), 0);
  EXPECT_GT(countIn(image, 76, 4, 99, 16, isRed), 15);  // "000"
  // "InfoAge:" in yellow, drawn by the panel itself.
  EXPECT_GT(countIn(image, 440, 229, 500, 241,
                    [](const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] < 60; }),
            15);
}

TEST_F(FrameTest, TheTitleLogoFillsTheMapAtFullSize) {
  ThisScreen.logoSize = 300;
  fillBackBuffer(1, 0, 1);
  drawFullFrame();
  RgbImage image = readBack();
  savePng(image, "title");
  // Nothing of the black backdrop is left inside the frame.
  EXPECT_EQ(countIn(image, 23, 23, 417, 417, isGrey(0)), 0);
  ThisScreen.logoSize = 100;
  drawFullFrame();
  image = readBack();
  // At a third of the size the corners of the map are black again.
  EXPECT_EQ(countIn(image, 25, 25, 60, 60, isGrey(0)), 36 * 36);
}

// Something other than the black backdrop.
bool isLit(const uint8_t* p) {
  return p[0] + p[1] + p[2] > 60;
}

// A quarter turn to the left or right from the front face turns the cube about the vertical
// axis: a planet right of the centre comes to lie in front of it or behind it, and nothing is
// left where a turn about the horizontal axis would have put it.
TEST_F(FrameTest, AQuarterTurnLeftOrRightTurnsAboutTheVerticalAxis) {
  struct Case {
    int command;
    float yaw;
    const char* shot;
  };
  for (const Case& c : {Case{2, 90.0f, "turned_right"}, Case{4, 270.0f, "turned_left"}}) {
    SCOPED_TRACE(c.shot);
    startGame();
    addPlanet(9, 5, 5, 0);
    Intel[955][0].textureId = static_cast<int32_t>(ThisScreen.gl.textures[3].textureId);
    ThisScreen.cursorX = 9, ThisScreen.cursorY = 5, ThisScreen.cursorZ = 5;
    ThisScreen.yaw[0] = 0, ThisScreen.pitch[0] = 0, ThisScreen.roll[0] = 0,
    ThisScreen.orientation[0] = 1;
    // The quarter turn as the map screen applies it: the new pose, then the frame.
    const CameraPose pose = rotatedPose({0, 0, 0, 1}, c.command);
    ThisScreen.yaw[0] = pose.yaw, ThisScreen.pitch[0] = pose.pitch, ThisScreen.roll[0] = pose.roll;
    ThisScreen.orientation[0] = pose.orientation;
    ThisScreen.redrawRequested = 1;
    DrawFrame();
    ASSERT_EQ(ThisScreen.yaw[0], c.yaw);
    ASSERT_EQ(ThisScreen.pitch[0], 0.0f);
    ASSERT_EQ(ThisScreen.roll[0], 0.0f);
    RgbImage image = readBack();
    savePng(image, c.shot);
    // Where the planet lands: 20 units off the centre towards the turn, 180 nearer or farther.
    double x, y, depth;
    ASSERT_TRUE(projectToWindow(centreOf(9, 5, 5), &x, &y, &depth));
    EXPECT_NEAR(depth, c.command == 2 ? 780 : 420, 1e-3);
    EXPECT_GT(countAround(image, centreOf(9, 5, 5), 4, isLit), 60);
    // The same angle about the horizontal axis would put it 180 units right of the centre.
    ThisScreen.pitch[0] = ThisScreen.yaw[0];
    ThisScreen.yaw[0] = 0;
    double wrongX, wrongY;
    ASSERT_TRUE(projectToWindow(centreOf(9, 5, 5), &wrongX, &wrongY));
    ASSERT_GT(std::hypot(wrongX - x, wrongY - y), 60);
    EXPECT_EQ(countAround(image, centreOf(9, 5, 5), 6, isLit), 0);
  }
}

// The zoom-2 view puts the sector of "Send from" in the middle of the map: its planet's disc
// (20 pixels in radius) is centred on the map's centre pixel.
TEST_F(FrameTest, TheZoom2ViewIsCentredOnItsSector) {
  startGame();
  addPlanet(5, 5, 5, 0);
  Intel[555][0].textureId = static_cast<int32_t>(ThisScreen.gl.textures[3].textureId);
  ThisScreen.cursorX = 5, ThisScreen.cursorY = 5, ThisScreen.cursorZ = 5;
  copyText(ThisScreen.sendFromLabel[0], "555");
  ThisScreen.zoomLevel[0] = 2;
  drawFullFrame();
  RgbImage image = readBack();
  savePng(image, "zoom2_centred");
  const ViewportRect map = MapViewport();
  const int cx = map.x + map.width / 2, cy = map.y + map.height / 2;
  for (auto [dx, dy] : {std::pair{0, 0}, {12, 0}, {-12, 0}, {0, 12}, {0, -12}})
    EXPECT_TRUE(isLit(image.at(cx + dx, cy + dy))) << dx << "," << dy;
  // Half a cell (40 units, about 27 pixels) off in any direction would leave one of these dark.
  for (auto [dx, dy] : {std::pair{30, 0}, {-30, 0}, {0, 30}, {0, -30}})
    EXPECT_FALSE(isLit(image.at(cx + dx, cy + dy))) << dx << "," << dy;
}

TEST_F(FrameTest, ScreenshotsOfTheThreeViews) {
  fillMidGame();
  ThisScreen.cursorX = 2, ThisScreen.cursorY = 3, ThisScreen.cursorZ = 0;
  drawFullFrame();
  RgbImage galaxy = readBack();
  savePng(galaxy, "galaxy");
  savePng(enlarged(galaxy, 80, 5, 280, 55, 4), "camera_controls");
  savePng(enlarged(galaxy, 420, 0, 220, 200, 3), "panel_bottom");
  // The home planet is drawn at its place.
  EXPECT_GT(countAround(galaxy, centreOf(2, 3, 0), 4,
                        [](const uint8_t* p) { return p[0] + p[1] + p[2] > 60; }),
            40);

  copyText(ThisScreen.sendFromLabel[0], "230");
  ThisScreen.zoomLevel[0] = 2;
  drawFullFrame();
  savePng(readBack(), "zoom2");

  ThisScreen.zoomLevel[0] = 0;
  ThisScreen.yaw[0] = 0, ThisScreen.pitch[0] = 0, ThisScreen.orientation[0] = 1,
  ThisScreen.roll[0] = 90;
  drawFullFrame();
  savePng(readBack(), "rotated");

  Options.plain2DMap = 1;
  startGame();
  maxZ = 0;
  homeX[0] = 2, homeY[0] = 3, homeZ[0] = 0;
  for (int x = 0; x < 10; x += 3)
    for (int y = 1; y < 10; y += 2) {
      addPlanet(x, y, 0, (x + y) % 3 - 1);
      Intel[sectorNumber(x, y, 0)][0].textureId =
          static_cast<int32_t>(ThisScreen.gl.textures[1 + x * 4 + y / 2].textureId);
    }
  addDeepSpaceFleet(5, 0, 0, 0, 20);
  ThisScreen.cursorX = 3, ThisScreen.cursorY = 3, ThisScreen.cursorZ = 0;
  drawFullFrame();
  RgbImage flat = readBack();
  savePng(flat, "flat");
  // The yellow grid and the white cursor square.
  EXPECT_GT(countIn(flat, 20, 20, 420, 420,
                    [](const uint8_t* p) { return p[0] > 190 && p[1] > 190 && p[2] < 20; }),
            400);
  EXPECT_GT(countAround(flat, {40.0 * 3 + 20, 40.0 * 3 + 20, -5}, 22, isWhite), 40);
}

}  // namespace
