// The owner rings, the fleets in flight and the legend, drawn by DrawFrame and read back: the
// colour of each owner's ring where the ring lies on screen, in the cube and on the flat map
// and in both palettes, the picking image there, the home planet's second ring, what the fog
// hides, and the fleet arrows between their sectors. Expected places and colours are worked
// out here, not taken from the renderer's tables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "gl_fixture.h"
#include "render/frame.h"
#include "render/map_markers.h"
#include "render/pick_read.h"
#include "render/picking.h"
#include "rules/fleets.h"
#include "screen_fixture.h"
#include "state/fleet_origins.h"
#include "state/game_state.h"
#include "state/transit_index.h"

namespace {

struct Colour {
  int r, g, b;
};

bool near(const uint8_t* p, const Colour& c, int tolerance = 3) {
  return std::abs(p[0] - c.r) <= tolerance && std::abs(p[1] - c.g) <= tolerance &&
         std::abs(p[2] - c.b) <= tolerance;
}

std::string describe(const uint8_t* p) {
  return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}

class MapMarkers : public RenderTest {
 protected:
  static Vec3 centreOf(int x, int y, int z) {
    return {40.0 * x + 20, 40.0 * y + 20, -40.0 * z - 20};
  }

  // Window pixel of the point `offset` galaxy units to the right of a sector's centre as the
  // viewer sees it (the rings face the viewer), or in the map's plane on the flat map (the
  // same there: the flat map is not turned).
  static void pixelBeside(const Vec3& centre, double offset, int* px, int* py) {
    Vec3 eye = sceneModelView().apply(centre);
    eye.x += offset;
    Vec3 ndc = Mat4::perspective(53.13, 1.0, 200.0, 1001.0).apply(eye, true);
    const int s = ThisScreen.mapSize, d = (400 - s) / 2;
    const double vx = windowWidth * (d + 20) / 640, vy = windowHeight * (d + 60) / 480;
    const double vw = s * windowWidth / 640, vh = s * windowHeight / 480;
    *px = static_cast<int>(std::lround(vx + (ndc.x + 1) / 2 * vw));
    *py = static_cast<int>(std::lround(vy + (ndc.y + 1) / 2 * vh));
  }

  static void pixelOf(const Vec3& point, int* px, int* py) {
    double x, y;
    projectToWindow(point, &x, &y);
    *px = static_cast<int>(std::lround(x));
    *py = static_cast<int>(std::lround(y));
  }

  static void drawFullFrame() {
    ThisScreen.redrawRequested = 1;
    DrawFrame();
  }

  // A launch through the rules, so that the origin is noted as in play: slot 0's ships in the
  // source sector, sent to the target.
  static void launch(int sx, int sy, int sz, int tx, int ty, int tz, int fighters) {
    const int s = sectorNumber(sx, sy, sz);
    Galaxy[s][0].fleets[1].fighters += fighters;
    Galaxy[s][0].fleets[1].techLevel = 1.0;
    Intel[s][0].fleets[1].fighters += fighters;
    Intel[s][0].fleets[1].techLevel = 1.0;
    launchFleet(sx, sy, sz, tx, ty, tz, fighters, 0);
  }

  // A planet of every owner of the table below, on the flat map in its two first rows.
  static void fillOwners(bool flat);
};

// The ring lies 1.12 to 1.3 planet radii from the centre: 1.21 radii is its middle. Planets
// of the whole galaxy have radius 15.
constexpr double kRingMiddle = 15.0 * 1.21;

struct OwnerCase {
  const char* name;
  int owner;
  int x, y, z;  // where its planet sits
  Colour standard, colourSafe;
};
const OwnerCase kOwners[] = {
    {"Player1", 0, 1, 1, 1, {255, 64, 64}, {153, 204, 0}},
    {"Player2", 1, 8, 1, 1, {64, 128, 255}, {153, 51, 255}},
    {"Player3", 2, 1, 8, 1, {64, 224, 64}, {51, 255, 153}},
    {"Player4", 3, 8, 8, 1, {255, 224, 0}, {153, 102, 0}},
    {"Aliens", 4, 1, 1, 8, {255, 96, 255}, {204, 51, 204}},
    {"Robots", 5, 8, 1, 8, {0, 224, 224}, {255, 153, 255}},
    {"Neutral", -1, 1, 8, 8, {128, 128, 128}, {128, 128, 128}},
    {"Unknown", 9, 8, 8, 8, {255, 255, 255}, {255, 255, 255}},
};

// On the flat map the far layer's planets move to rows 3 and 7.
int flatRow(const OwnerCase& c, bool flat) {
  return flat && c.z == 8 ? c.y / 2 + 3 : c.y;
}

// The colour at a pixel or one of its two horizontal neighbours (a far ring is 2 pixels wide).
bool nearAround(const RgbImage& image, int px, int py, const Colour& c) {
  for (int dx = -1; dx <= 1; ++dx)
    if (near(image.at(px + dx, py), c)) return true;
  return false;
}

void MapMarkers::fillOwners(bool flat) {
  for (const OwnerCase& c : kOwners) {
    const int z = flat ? 0 : c.z;
    const int y = flatRow(c, flat);
    addPlanet(c.x, y, z, c.owner < kPlayerSlots ? c.owner : -1);
    if (c.owner >= kPlayerSlots)
      for (int v = 0; v < kViewsPerSector; ++v)
        Intel[sectorNumber(c.x, y, z)][v].owner = static_cast<int8_t>(c.owner);
  }
}

TEST_F(MapMarkers, EveryOwnersRingHasItsColourWhereItIsDrawnAndPicksThePlanet) {
  for (bool flat : {false, true}) {
    for (bool safe : {false, true}) {
      startGame();
      Options.plain2DMap = flat ? 1 : 0;
      ThisScreen.colourSafePalette = safe ? 1 : 0;
      fillOwners(flat);
      drawFullFrame();
      RgbImage image = readBack();
      savePng(image, std::string("owners_") + (flat ? "flat" : "cube") + (safe ? "_safe" : ""));
      DrawPickingScene();
      for (const OwnerCase& c : kOwners) {
        const int z = flat ? 0 : c.z;
        const int y = flatRow(c, flat);
        int px, py;
        pixelBeside(centreOf(c.x, y, z), kRingMiddle, &px, &py);
        const Colour& want = safe ? c.colourSafe : c.standard;
        EXPECT_TRUE(nearAround(image, px, py, want))
            << c.name << (flat ? " flat" : " cube") << (safe ? " safe" : "") << " at " << px << ","
            << py << ": " << describe(image.at(px, py));
        float rgb[3];
        readPixel(px, py, rgb);
        EXPECT_EQ(decodePickSector(rgb[0], rgb[1], rgb[2]), sectorNumber(c.x, y, z)) << c.name;
      }
    }
  }
}

TEST_F(MapMarkers, TheRingsShowAtEveryZoomLevel) {
  startGame();
  addPlanet(5, 5, 5, 1);
  copyText(ThisScreen.sendFromLabel[0], "555");
  for (int zoom : {1, 2, 3}) {
    ThisScreen.zoomLevel[0] = zoom;
    drawFullFrame();
    RgbImage image = readBack();
    // The focus sector sits in the middle of the zoomed cube, with planets of radius 15, 30, 45.
    const double spacing[] = {0, 40, 80, 133}, offset[] = {0, 20, 40, 66},
                 radius[] = {0, 15, 30, 45};
    const int middle[] = {0, 4, 2, 1};
    const double at = middle[zoom] * spacing[zoom] + offset[zoom];
    int px, py;
    pixelBeside({at, at, -at}, radius[zoom] * 1.21, &px, &py);
    EXPECT_TRUE(near(image.at(px, py), {64, 128, 255}))
        << "zoom " << zoom << ": " << describe(image.at(px, py));
  }
}

TEST_F(MapMarkers, TheHomePlanetsRingReachesInToTheSphereWhereOthersLeaveAGap) {
  startGame();
  addPlanet(2, 2, 2, 0);
  addPlanet(3, 2, 2, 0);
  homeX[0] = 2, homeY[0] = 2, homeZ[0] = 2;
  // Zoom 3 around the home: planets of radius 45, 133 apart, the focus in the middle.
  copyText(ThisScreen.sendFromLabel[0], "222");
  ThisScreen.zoomLevel[0] = 3;
  drawFullFrame();
  RgbImage image = readBack();
  savePng(image, "home_zoom3");
  const Vec3 home{199, 199, -199}, other{332, 199, -199};
  int px, py;
  // At 1.06 radii the home's ring shows, the other planet's gap the black backdrop.
  pixelBeside(home, 45.0 * 1.06, &px, &py);
  EXPECT_TRUE(near(image.at(px, py), {255, 64, 64})) << describe(image.at(px, py));
  pixelBeside(other, 45.0 * 1.06, &px, &py);
  EXPECT_TRUE(near(image.at(px, py), {0, 0, 0})) << describe(image.at(px, py));
  // Both rings at their middle.
  for (const Vec3& centre : {home, other}) {
    pixelBeside(centre, 45.0 * 1.21, &px, &py);
    EXPECT_TRUE(near(image.at(px, py), {255, 64, 64})) << describe(image.at(px, py));
  }
}

TEST_F(MapMarkers, TheFogShowsTheOwnerLastSeenAndNothingUnseen) {
  startGame();
  Options.unknownTeritory = 1;
  // Taken by slot 1 since slot 0 last saw it neutral.
  addPlanet(2, 2, 2, 1);
  for (int v = 0; v < kViewsPerSector; ++v) Intel[sectorNumber(2, 2, 2)][v].owner = -1;
  // A planet of slot 1 that slot 0 never saw, with a fleet of slot 1 on its way to it from
  // slot 1's home, and one to the planet seen neutral.
  addPlanet(7, 7, 2, 1);
  Intel[sectorNumber(7, 7, 2)][0] = SectorView{};
  Intel[sectorNumber(7, 7, 2)][0].owner = kOwnerNone;
  TransitTable[sectorNumber(7, 7, 2)][0] = Fleet{30, 0, 40, {}, 1.0, 3, 1, {}};
  TransitTable[sectorNumber(2, 2, 2)][0] = Fleet{30, 0, 40, {}, 1.0, 3, 1, {}};
  rebuildTransitIndex();
  drawFullFrame();
  RgbImage image = readBack();
  savePng(image, "fog");
  int px, py;
  pixelBeside(centreOf(2, 2, 2), kRingMiddle, &px, &py);
  EXPECT_TRUE(near(image.at(px, py), {128, 128, 128})) << describe(image.at(px, py));
  // Nothing of slot 1's colour, nor of slot 0's fleet colour, anywhere on the map.
  int foreign = 0, arrows = 0;
  for (int y = 60; y < 460; ++y)
    for (int x = 20; x < 420; ++x) {
      if (near(image.at(x, y), {64, 128, 255}, 20)) ++foreign;
      if (near(image.at(x, y), {255, 64, 64}, 20)) ++arrows;
    }
  EXPECT_EQ(foreign, 0);
  EXPECT_EQ(arrows, 0);
  pixelBeside(centreOf(7, 7, 2), kRingMiddle, &px, &py);
  EXPECT_TRUE(near(image.at(px, py), {0, 0, 0})) << describe(image.at(px, py));
}

TEST_F(MapMarkers, AFleetInFlightIsDrawnBetweenItsTwoSectors) {
  for (bool flat : {false, true}) {
    startGame();
    Options.plain2DMap = flat ? 1 : 0;
    ThisScreen.showFleets[0] = 1;
    const int z = flat ? 0 : 4;
    addPlanet(1, 2, z, 0);
    addPlanet(8, 6, z, -1);
    launch(1, 2, z, 8, 6, z, 12);
    drawFullFrame();
    RgbImage image = readBack();
    savePng(image, flat ? "fleet_flat" : "fleet_cube");
    int ax, ay, bx, by;
    pixelOf(centreOf(1, 2, z), &ax, &ay);
    pixelOf(centreOf(8, 6, z), &bx, &by);
    // The line's colour is slot 0's; it passes a third and two thirds of the way, within a
    // pixel of the straight line; the empty space beside it stays black.
    for (double t : {1.0 / 3, 2.0 / 3}) {
      const int mx = static_cast<int>(std::lround(ax + t * (bx - ax)));
      const int my = static_cast<int>(std::lround(ay + t * (by - ay)));
      int hits = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (near(image.at(mx + dx, my + dy), {255, 64, 64})) ++hits;
      EXPECT_GT(hits, 0) << (flat ? "flat" : "cube") << " t=" << t;
      EXPECT_TRUE(near(image.at(mx, my + 12), {0, 0, 0})) << describe(image.at(mx, my + 12));
    }
    // Without "Display Fleets" no line.
    ThisScreen.showFleets[0] = 0;
    drawFullFrame();
    image = readBack();
    const int mx = (ax + bx) / 2, my = (ay + by) / 2;
    int hits = 0;
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx)
        if (near(image.at(mx + dx, my + dy), {255, 64, 64})) ++hits;
    EXPECT_EQ(hits, 0);
  }
}

TEST_F(MapMarkers, AFleetOfUnknownOriginIsAShortArrowAtItsTarget) {
  startGame();
  addPlanet(6, 3, 4, -1);
  // Written as a load writes it: no launch noted the origin.
  TransitTable[sectorNumber(6, 3, 4)][0] = Fleet{12, 0, 40, {}, 1.0, 3, 0, {}};
  rebuildTransitIndex();
  drawFullFrame();
  RgbImage image = readBack();
  int tx, ty;
  pixelOf(centreOf(6, 3, 4), &tx, &ty);
  // The arrow comes in from 2.2 of the map's 40ths up and to the left.
  const int em = 400 / 40;
  int hits = 0;
  for (int k = 1 * em; k <= 2 * em; ++k)
    for (int d = -1; d <= 1; ++d)
      if (near(image.at(tx - k + d, ty + k), {255, 64, 64})) ++hits;
  EXPECT_GT(hits, 3);
  // The opposite corner stays empty.
  EXPECT_TRUE(near(image.at(tx + 2 * em, ty + 2 * em), {0, 0, 0}));
}

}  // namespace

namespace {

TEST_F(MapMarkers, TheArrowUnderThePointerIsFoundAndItsShipsShowInThePanel) {
  startGame();
  addPlanet(1, 2, 4, 0);
  addPlanet(8, 6, 4, -1);
  launch(1, 2, 4, 8, 6, 4, 12);
  launch(1, 2, 4, 8, 6, 4, 7);  // the same origin and target: one arrow for both
  drawFullFrame();
  int ax, ay, bx, by;
  pixelOf(centreOf(1, 2, 4), &ax, &ay);
  pixelOf(centreOf(8, 6, 4), &bx, &by);
  const ViewportRect map = MapViewport();
  FleetLine line{};
  const float mx = (ax + bx) / 2.0f - map.x, my = (ay + by) / 2.0f - map.y;
  ASSERT_EQ(fleetLineAt(mx, my, &line), 0);
  EXPECT_EQ(line.fleets, 2);
  EXPECT_EQ(line.fighters, 19);
  EXPECT_EQ(line.origin, sectorNumber(1, 2, 4));
  EXPECT_EQ(line.target, sectorNumber(8, 6, 4));
  EXPECT_EQ(fleetLineAt(mx, my + 12, nullptr), -1);  // a little beside it: none
  // The panel's Fleet row (44 units up, the value from 51 units) is green while it is hovered.
  auto greenInFleetRow = [](const RgbImage& image) {
    int n = 0;
    for (int y = 440; y < 452; ++y)
      for (int x = 510; x < 600; ++x)
        if (image.at(x, y)[0] < 60 && image.at(x, y)[1] > 200 && image.at(x, y)[2] < 60) ++n;
    return n;
  };
  EXPECT_EQ(greenInFleetRow(readBack()), 0);
  ThisScreen.hoveredFleetLine = 0;
  drawFullFrame();
  RgbImage image = readBack();
  savePng(image, "fleet_hover");
  EXPECT_GT(greenInFleetRow(image), 20);
}

}  // namespace

namespace {

TEST_F(MapMarkers, AHundredFleetsBundleIntoOneArrowPerOriginAndTarget) {
  startGame();
  // 100 fleets of slot 0 from 4 planets to 5 targets, arriving in rounds 8 to 12; 10 of slot
  // 1 that are not drawn.
  const int origins[4] = {sectorNumber(1, 1, 1), sectorNumber(1, 8, 1), sectorNumber(8, 1, 8),
                          sectorNumber(8, 8, 8)};
  const int targets[5] = {sectorNumber(4, 4, 4), sectorNumber(5, 2, 6), sectorNumber(2, 6, 3),
                          sectorNumber(6, 6, 6), sectorNumber(3, 3, 7)};
  for (int s : origins) addPlanet(sectorX(s), sectorY(s), sectorZ(s), 0);
  for (int s : targets) addPlanet(sectorX(s), sectorY(s), sectorZ(s), 1);
  for (int i = 0; i < 110; ++i) {
    const int target = targets[i % 5], slot = i / 5;
    const int owner = i < 100 ? 0 : 1;
    TransitTable[target][slot] = Fleet{
        10 + i, 1, 40, {}, 1.0, static_cast<uint8_t>(1 + i % 5), static_cast<int8_t>(owner), {}};
    noteFleetOrigin(target, slot, origins[(i / 5) % 4]);
  }
  rebuildTransitIndex();
  FleetLine lines[kMaxFleetLines];
  const int count = collectFleetLines(0, lines, kMaxFleetLines);
  ASSERT_EQ(count, 20);
  int fleets = 0;
  for (int k = 0; k < count; ++k) {
    fleets += lines[k].fleets;
    EXPECT_EQ(lines[k].fleets, 5) << k;
  }
  EXPECT_EQ(fleets, 100);
  // Target 444 gets the fleets i = 0, 5, 10, ...: every one 1 round to go, arriving in round 8.
  for (int k = 0; k < count; ++k) {
    if (lines[k].target == targets[0]) {
      EXPECT_EQ(lines[k].firstArrival, 8);
    }
  }
  drawFullFrame();
  savePng(readBack(), "fleets_100");
}

}  // namespace
