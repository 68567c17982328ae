// The picking image, drawn by GL and read back pixel by pixel as the map screen reads it.
#include <GL/freeglut.h>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gl_fixture.h"
#include "render/frame.h"
#include "render/pick_read.h"
#include "render/picking.h"
#include "screen_fixture.h"
#include "state/game_state.h"

namespace {

struct Digits {
  int x, y, z;
};

// Forty planets whose discs do not overlap on screen in the starting view of the whole galaxy.
const Digits kGalaxyPlanets[] = {
    {0, 1, 0}, {0, 4, 4}, {0, 5, 2}, {0, 7, 2}, {0, 7, 5}, {1, 1, 6}, {1, 1, 9}, {1, 2, 8},
    {1, 3, 1}, {2, 1, 7}, {2, 2, 9}, {2, 3, 0}, {2, 4, 2}, {2, 6, 7}, {2, 7, 5}, {2, 7, 6},
    {2, 8, 8}, {2, 9, 9}, {4, 0, 4}, {4, 4, 7}, {4, 5, 2}, {5, 1, 6}, {5, 5, 0}, {5, 7, 1},
    {5, 9, 9}, {6, 1, 2}, {6, 1, 3}, {6, 5, 4}, {6, 9, 0}, {6, 9, 3}, {7, 2, 0}, {7, 5, 5},
    {7, 9, 6}, {8, 0, 4}, {8, 7, 8}, {9, 1, 0}, {9, 5, 0}, {9, 5, 8}, {9, 6, 3}, {9, 7, 0}};

// Thirteen planets of the zoom 3 cube around sector 555 that do not overlap on screen.
const Digits kZoomPlanets[] = {{4, 4, 4}, {4, 4, 5}, {4, 4, 6}, {4, 6, 4}, {4, 6, 6},
                               {5, 5, 4}, {5, 6, 5}, {5, 6, 6}, {6, 4, 4}, {6, 4, 6},
                               {6, 6, 4}, {6, 6, 5}, {6, 6, 6}};

class PickingImage : public RenderTest {
 protected:
  struct Target {
    Digits d;
    Vec3 centre;    // in the galaxy frame
    double radius;  // of the drawn sphere
  };

  // The sector the picking image names at window pixel (px, py), or -1.
  static int pickAt(int px, int py) {
    float rgb[3];
    readPixel(px, py, rgb);
    return decodePickSector(rgb[0], rgb[1], rgb[2]);
  }

  // Draws the picking image and checks every target's projected centre; the targets must not
  // cover one another on screen, or the expectation would be wrong.
  void expectEveryCentrePicks(const std::vector<Target>& targets) {
    struct Projected {
      double x, y, depth, radiusPixels;
    };
    std::vector<Projected> projected;
    for (const Target& t : targets) {
      Projected p;
      ASSERT_TRUE(projectToWindow(t.centre, &p.x, &p.y, &p.depth));
      p.radiusPixels = t.radius / p.depth * (ThisScreen.mapSize * windowHeight / 480) / 1.0;
      projected.push_back(p);
    }
    for (size_t i = 0; i < projected.size(); ++i)
      for (size_t j = i + 1; j < projected.size(); ++j) {
        double gap = std::hypot(projected[i].x - projected[j].x, projected[i].y - projected[j].y);
        ASSERT_GT(gap, std::max(projected[i].radiusPixels, projected[j].radiusPixels))
            << "fixture objects " << i << " and " << j << " cover each other";
      }
    DrawPickingScene();
    for (size_t i = 0; i < targets.size(); ++i) {
      const Digits& d = targets[i].d;
      int px = static_cast<int>(std::lround(projected[i].x));
      int py = static_cast<int>(std::lround(projected[i].y));
      EXPECT_EQ(pickAt(px, py), sectorNumber(d.x, d.y, d.z))
          << "sector " << d.x << d.y << d.z << " at pixel " << px << "," << py;
    }
  }

  // The sector picked where a point of the galaxy frame lands on screen.
  static int pickAtPoint(const Vec3& point) {
    double x, y;
    EXPECT_TRUE(projectToWindow(point, &x, &y));
    return pickAt(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
  }

  void fillGalaxyPlanets(int owner, std::vector<Target>* targets) {
    for (const Digits& d : kGalaxyPlanets) {
      addPlanet(d.x, d.y, d.z, owner);
      if (targets) targets->push_back({d, galaxyCentre(d), 15.0});
    }
  }

  static Vec3 galaxyCentre(const Digits& d) {
    return {40.0 * d.x + 20, 40.0 * d.y + 20, -40.0 * d.z - 20};
  }
};

TEST_F(PickingImage, EveryPlanetOfTheWholeGalaxyPicksItsSector) {
  startGame();
  std::vector<Target> targets;
  int owner = 0;
  for (const Digits& d : kGalaxyPlanets) {
    addPlanet(d.x, d.y, d.z, owner - 1);  // neutral, slot 0 and slot 1 in turn
    owner = (owner + 1) % 3;
    targets.push_back({d, galaxyCentre(d), 15.0});
  }
  expectEveryCentrePicks(targets);
}

TEST_F(PickingImage, EmptySpaceAndTheCornersPickNothing) {
  startGame();
  fillGalaxyPlanets(0, nullptr);
  DrawPickingScene();
  int px, py;
  for (auto [vx, vy] : {std::pair{22, 22}, {418, 22}, {22, 418}, {418, 418}, {220, 30}}) {
    virtualToPixel(vx, vy, &px, &py);
    EXPECT_EQ(pickAt(px, py), -1) << vx << "," << vy;
  }
  float rgb[3];
  virtualToPixel(22, 22, &px, &py);
  readPixel(px, py, rgb);
  PickedDigits kept = decodePick(rgb[0], rgb[1], rgb[2], 3, 4, 5);
  EXPECT_EQ(kept.x, 3);
  EXPECT_EQ(kept.y, 4);
  EXPECT_EQ(kept.z, 5);
}

TEST_F(PickingImage, DeepSpaceFleetsPickOnlyWhenTheirShipsWereSeen) {
  startGame();
  addDeepSpaceFleet(4, 0, 4, 0, 12);
  // Ships that the slot never saw: the true state holds them, the knowledge does not.
  addDeepSpaceFleet(6, 0, 6, 1, 30);
  for (int v = 0; v < kViewsPerSector; ++v) Intel[sectorNumber(6, 0, 6)][v].ownerFleetCopy = {};
  // A copy that shows destroyers only is not shown either.
  addDeepSpaceFleet(2, 0, 2, 1, 0);
  for (int v = 0; v < kViewsPerSector; ++v)
    Intel[sectorNumber(2, 0, 2)][v].ownerFleetCopy.destroyers = 3;
  DrawPickingScene();
  EXPECT_EQ(pickAtPoint(galaxyCentre({4, 0, 4})), 404);
  EXPECT_EQ(pickAtPoint(galaxyCentre({6, 0, 6})), -1);
  EXPECT_EQ(pickAtPoint(galaxyCentre({2, 0, 2})), -1);
}

TEST_F(PickingImage, HiddenPlanetsCannotBePickedInTheCube) {
  startGame();
  addPlanet(5, 0, 5, 0);
  ThisScreen.showPlanets[0] = 0;
  DrawPickingScene();
  EXPECT_EQ(pickAtPoint(galaxyCentre({5, 0, 5})), -1);
}

TEST_F(PickingImage, TheZoomedCubeCarriesTheAbsoluteDigits) {
  startGame();
  copyText(ThisScreen.sendFromLabel[0], "555");
  ThisScreen.zoomLevel[0] = 3;
  std::vector<Target> targets;
  for (const Digits& d : kZoomPlanets) {
    addPlanet(d.x, d.y, d.z, 1);
    Vec3 c{(d.x - 4) * 133.0 + 66, (d.y - 4) * 133.0 + 66, -(d.z - 4) * 133.0 - 66};
    targets.push_back({d, c, 45.0});
  }
  // Outside the cube: not drawn, so it cannot cover anything.
  addPlanet(8, 5, 5, 1);
  expectEveryCentrePicks(targets);
}

TEST_F(PickingImage, TheZoom2CubeReachesTwoSectorsEachWay) {
  startGame();
  copyText(ThisScreen.sendFromLabel[0], "555");
  ThisScreen.zoomLevel[0] = 2;
  std::vector<Target> targets;
  for (const Digits& d : {Digits{7, 7, 7}, Digits{3, 5, 5}, Digits{5, 3, 7}}) {
    addPlanet(d.x, d.y, d.z, 1);
    Vec3 c{(d.x - 3) * 80.0 + 40, (d.y - 3) * 80.0 + 40, -(d.z - 3) * 80.0 - 40};
    targets.push_back({d, c, 30.0});
  }
  expectEveryCentrePicks(targets);
}

TEST_F(PickingImage, TheZoomCubeAroundTheCornerDrawsOnlyItsEightSectors) {
  startGame();
  copyText(ThisScreen.sendFromLabel[0], "000");
  ThisScreen.zoomLevel[0] = 3;
  addPlanet(0, 0, 0, 0);
  addPlanet(1, 1, 1, 0);
  addPlanet(2, 0, 0, 0);  // outside the cube of 000
  std::vector<Target> targets;
  // The sectors sit in the second and third of the three places along each axis.
  targets.push_back({{0, 0, 0}, {1 * 133.0 + 66, 1 * 133.0 + 66, -1 * 133.0 - 66}, 45.0});
  targets.push_back({{1, 1, 1}, {2 * 133.0 + 66, 2 * 133.0 + 66, -2 * 133.0 - 66}, 45.0});
  expectEveryCentrePicks(targets);
}

TEST_F(PickingImage, AShortSendFromTextShowsTheWholeGalaxyEvenZoomed) {
  startGame();
  copyText(ThisScreen.sendFromLabel[0], "55");
  ThisScreen.zoomLevel[0] = 3;
  std::vector<Target> targets;
  fillGalaxyPlanets(0, &targets);
  expectEveryCentrePicks(targets);
}

TEST_F(PickingImage, TheWholeCellOfTheFlatMapIsPickable) {
  startGame();
  Options.plain2DMap = 1;
  maxZ = 0;
  addPlanet(3, 7, 0, 0);
  addPlanet(9, 0, 0, 1);
  addDeepSpaceFleet(0, 9, 0, 0, 5);
  ThisScreen.showPlanets[0] = 0;  // cells stay pickable whatever the display flags say
  ThisScreen.showFleets[0] = 0;
  DrawPickingScene();
  struct Probe {
    int x, y;
    double dx, dy;  // offset from the cell centre in galaxy units
  };
  for (const Probe& p : {Probe{3, 7, 0, 0}, Probe{3, 7, -17, 17}, Probe{3, 7, 17, -17},
                         Probe{9, 0, 0, 0}, Probe{9, 0, 16, 16}, Probe{0, 9, 0, 0}}) {
    // The cell of sector (x, y) spans 40x..40x + 40 and 40y..40y + 40 at z = -5.1.
    Vec3 point{40.0 * p.x + 20 + p.dx, 40.0 * p.y + 20 + p.dy, -5.1};
    EXPECT_EQ(pickAtPoint(point), sectorNumber(p.x, p.y, 0))
        << p.x << p.y << " offset " << p.dx << "," << p.dy;
  }
  // The neighbour cell of 370 holds nothing.
  EXPECT_EQ(pickAtPoint({40.0 * 4 + 20, 40.0 * 7 + 20, -5.1}), -1);
}

// At a desktop scale of 2 the window has twice the pixels each way: the picking image fills
// it, and the place the map screen reads for a pointer (its virtual position scaled to the
// window) names the same sectors.
TEST_F(PickingImage, AtScaleTwoEveryPlanetStillPicksItsSector) {
  // The window gets its own size back however the test ends.
  struct Restore {
    ~Restore() {
      resizeWindow(kWidth, kHeight);
      reshape(kWidth, kHeight);
    }
  } restore;
  resizeWindow(2 * kWidth, 2 * kHeight);
  reshape(2 * kWidth, 2 * kHeight);
  // A frame shown at the new size, so that the GL has taken the window's new buffers.
  DrawFrame();
  glutSwapBuffers();
  startGame();
  std::vector<Target> targets;
  for (const Digits& d : kGalaxyPlanets) {
    addPlanet(d.x, d.y, d.z, 0);
    targets.push_back({d, galaxyCentre(d), 15.0});
  }
  expectEveryCentrePicks(targets);
  // A planet's centre read through the map screen's own arithmetic from its virtual place.
  double x, y;
  ASSERT_TRUE(projectToWindow(galaxyCentre(kGalaxyPlanets[0]), &x, &y));
  const int vx = static_cast<int>(std::lround(x * 640 / windowWidth));
  const int vy = 480 - static_cast<int>(std::lround(y * 480 / windowHeight));
  int px, py;
  virtualToPixel(vx, vy, &px, &py);
  EXPECT_NEAR(px, x, 2.0);
  EXPECT_EQ(pickAt(px, py), sectorNumber(0, 1, 0));
}

TEST_F(PickingImage, NothingIsDrawnWhileNoGameRuns) {
  fillBackBuffer(0.3f, 0.0f, 0.0f);
  DrawPickingScene();
  float rgb[3];
  readPixel(220, 240, rgb);
  EXPECT_NEAR(rgb[0], 0.3f, 0.01f);
  EXPECT_EQ(rgb[1], 0.0f);
}

// Close views clip what lies nearer than the picking image's near plane. In the start view
// the rows of small y face the viewer: a planet of row y lies 420 + 40 y - 40 level away.
TEST_F(PickingImage, CloseViewsPickOnlyWhatLiesBeyondTheNearPlane) {
  struct Case {
    int level, y;
    bool picked;
  };
  const Case cases[] = {
      {5, 0, true}, {6, 0, false}, {6, 1, true}, {7, 1, false},  {7, 2, true},  {8, 2, false},
      {8, 3, true}, {9, 3, false}, {9, 4, true}, {10, 4, false}, {10, 5, true}, {10, 9, true},
  };
  for (const Case& c : cases) {
    startGame();
    ThisScreen.viewLevel[0] = c.level;
    addPlanet(5, c.y, 5, 0);
    const Vec3 centre = galaxyCentre({5, c.y, 5});
    double x = 0, y = 0, depth = 0;
    EXPECT_EQ(projectToWindow(centre, &x, &y, &depth), c.picked) << c.level << " " << c.y;
    EXPECT_NEAR(depth, 420 + 40 * c.y - 40 * c.level, 1e-6);
    DrawPickingScene();
    const int picked = pickAt(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
    EXPECT_EQ(picked, c.picked ? sectorNumber(5, c.y, 5) : -1)
        << "view level " << c.level << ", planet " << 5 << c.y << 5 << " at depth " << depth;
  }
}

// The map screen reads the picking image where it was drawn: in the back buffer, while the
// front one still shows the last frame.
TEST_F(PickingImage, TheGamesReadTakesThePixelFromTheBackBuffer) {
  fillBackBuffer(1.0f, 0.0f, 0.0f);
  glutSwapBuffers();
  glFinish();
  fillBackBuffer(0.3f, 0.5f, 0.9f);
  glFinish();
  float rgb[3] = {-1, -1, -1};
  ReadPickPixel(kWidth / 2, kHeight / 2, rgb);
  EXPECT_NEAR(rgb[0], 0.3f, 0.01f);
  EXPECT_NEAR(rgb[1], 0.5f, 0.01f);
  EXPECT_NEAR(rgb[2], 0.9f, 0.01f);
  // A whole picking image read the same way names the sector under the point.
  startGame();
  addPlanet(3, 6, 2, 1);
  DrawPickingScene();
  double x, y;
  ASSERT_TRUE(projectToWindow(galaxyCentre({3, 6, 2}), &x, &y));
  ReadPickPixel(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), rgb);
  EXPECT_EQ(decodePickSector(rgb[0], rgb[1], rgb[2]), 362);
}

TEST_F(PickingImage, ASmallerMapPicksInsideItsSquareOnly) {
  startGame();
  ThisScreen.mapSize = 200;
  addPlanet(5, 0, 4, 0);
  fillBackBuffer(0.0f, 0.0f, 0.0f);
  DrawPickingScene();
  EXPECT_EQ(pickAtPoint(galaxyCentre({5, 0, 4})), 504);
  // Virtual (30, 30) lies outside the 200-pixel square centred on (220, 220).
  int px, py;
  virtualToPixel(30, 30, &px, &py);
  float rgb[3];
  readPixel(px, py, rgb);
  EXPECT_EQ(rgb[0], 0.0f);
  virtualToPixel(125, 125, &px, &py);
  EXPECT_EQ(pickAt(px, py), -1);  // white inside the square
  readPixel(px, py, rgb);
  EXPECT_EQ(rgb[0], 1.0f);
}

// The picking image shares the back buffer with the picture, and the map screen draws it
// again only when PickingImageStale asks for it: every drawing of the picture over it must ask, or
// the next read takes a pixel of the picture (the black backdrop names sector 000).
TEST_F(PickingImage, APickAfterAnyDrawingOfThePictureNamesTheSectorUnderThePoint) {
  struct Case {
    const char* drawing;
    void (*draw)();
  };
  const Case cases[] = {
      {"a frame", [] { DrawFrame(); }},
      {"a frame with the static layer",
       [] {
         ThisScreen.redrawRequested = 1;
         DrawFrame();
         ThisScreen.redrawRequested = 0;
       }},
      {"the background alone",
       [] {
         DrawBackgroundOnly();
         ThisScreen.redrawRequested = 0;
       }},
      {"the map scene alone, without a swap", [] { DrawMapScene(); }},
      {"a frame of a quarter turn",
       [] {
         ThisScreen.spin[0] = 9.0f;
         DrawSpinFrame();
         ThisScreen.spin[0] = 0.0f;
       }},
  };
  for (const Case& c : cases) {
    startGame();
    addPlanet(3, 6, 2, 1);
    DrawPickingScene();
    MarkPickingImageFresh();  // as the map screen leaves it after drawing the image
    c.draw();
    // The map screen's pick: the image is drawn anew first when the flag asks for it.
    if (PickingImageStale()) DrawPickingScene();
    double x, y;
    ASSERT_TRUE(projectToWindow(galaxyCentre({3, 6, 2}), &x, &y)) << c.drawing;
    EXPECT_EQ(pickAt(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))), 362)
        << "after " << c.drawing;
  }
}

}  // namespace
