// What the scene reads from the tables: which sectors show, their tint, the threat and the
// fleet-on-the-way markers, and which layout is drawn.
#include <gtest/gtest.h>

#include "render/scene.h"
#include "screen_fixture.h"
#include "support/game_fixture.h"

namespace {

class SceneRules : public GameTest {
 protected:
  SectorView& view(int s, int p) { return Intel[s][p]; }
};

TEST_F(SceneRules, OnlyPlanetsAndSeenFightersAreShown) {
  SectorView v{};
  EXPECT_FALSE(sectorShown(v));
  v.ownerFleetCopy.destroyers = 4;
  EXPECT_FALSE(sectorShown(v));
  v.ownerFleetCopy.fighters = 1;
  EXPECT_TRUE(sectorShown(v));
  v.ownerFleetCopy.fighters = -3;
  EXPECT_FALSE(sectorShown(v));
  v.hasPlanet = 1;
  EXPECT_TRUE(sectorShown(v));
}

TEST_F(SceneRules, SectorColoursFollowTheOwner) {
  const int p = 1;
  homeX[p] = 2;
  homeY[p] = 3;
  homeZ[p] = 4;
  Alliance[p].partner = 3;  // allied with slot 2
  struct Case {
    int sector;
    int owner;
    Rgb expected;
  };
  const Case cases[] = {
      {234, 1, {1.0f, 1.0f, 1.0f}},   // the player's home
      {235, 1, {0.9f, 0.9f, 0.9f}},   // another own planet
      {100, 2, {1.0f, 1.0f, 0.2f}},   // the ally's
      {101, -1, {0.5f, 1.0f, 0.5f}},  // neutral
      {102, -2, {0.5f, 1.0f, 0.5f}},  // deep space
      {103, 0, {1.0f, 0.5f, 0.5f}},   // an enemy
      {104, 4, {1.0f, 0.5f, 1.0f}},   // aliens
      {105, 5, {0.1f, 0.1f, 1.0f}},   // robots
  };
  for (const Case& c : cases) {
    view(c.sector, p).owner = static_cast<int8_t>(c.owner);
    Rgb got = sectorColour(c.sector, p);
    EXPECT_EQ(got.r, c.expected.r) << c.owner;
    EXPECT_EQ(got.g, c.expected.g) << c.owner;
    EXPECT_EQ(got.b, c.expected.b) << c.owner;
  }
  // The aliens' own home is tinted as an alien planet, not white.
  homeX[4] = homeY[4] = homeZ[4] = 0;
  view(0, 4).owner = 4;
  EXPECT_EQ(sectorColour(0, 4).g, 0.5f);
  // Without an ally, no slot is yellow.
  Alliance[p].partner = 0;
  EXPECT_EQ(sectorColour(100, p).b, 0.5f);
}

TEST_F(SceneRules, ThreatCountsForeignShipsAtOwnAndAlliedPlanets) {
  const int p = 0;
  const int s = 555;
  Alliance[0].partner = 2;  // slot 1
  Alliance[1].partner = 1;
  SectorView& v = view(s, p);
  // Own planet: the garrison and the ally's ships do not count, enemies do.
  v.owner = 0;
  v.fleets[1].fighters = 50;
  v.fleets[2].fighters = 20;
  EXPECT_EQ(threatSum(s, p), 0);
  v.fleets[3].fighters = 7;
  v.fleets[3].destroyers = 2;
  EXPECT_EQ(threatSum(s, p), 9);
  // The ally's planet: its garrison and its own ally (the player) are skipped.
  v = SectorView{};
  v.owner = 1;
  v.fleets[2].fighters = 40;
  v.fleets[1].fighters = 5;
  EXPECT_EQ(threatSum(s, p), 0);
  v.fleets[4].destroyers = 1;
  EXPECT_EQ(threatSum(s, p), 1);
  // An enemy planet: only the player's own ships there count.
  v = SectorView{};
  v.owner = 2;
  v.fleets[3].fighters = 30;
  v.fleets[4].fighters = 12;
  EXPECT_EQ(threatSum(s, p), 0);
  v.fleets[1].fighters = 6;
  EXPECT_EQ(threatSum(s, p), 6);
  // An owner without an ally skips the neutral entry as well.
  Alliance[0].partner = 0;
  v = SectorView{};
  v.owner = 0;
  v.fleets[0].fighters = 8;
  EXPECT_EQ(threatSum(s, p), 0);
  // Deep space that nobody holds: the player's own ships count there.
  v = SectorView{};
  v.owner = kOwnerNone;
  v.fleets[1].fighters = 3;
  EXPECT_EQ(threatSum(s, p), 3);
}

TEST_F(SceneRules, AFleetOnTheWayIsTheSlotsOwnWithShips) {
  const int s = 42;
  for (FleetSlot& slot : TransitTable[s]) slot.owner = -1;
  EXPECT_FALSE(fleetOnTheWay(s, 0));
  TransitTable[s][17].owner = 0;  // an empty slot of the player
  EXPECT_FALSE(fleetOnTheWay(s, 0));
  TransitTable[s][149].owner = 1;
  TransitTable[s][149].destroyers = 2;
  EXPECT_FALSE(fleetOnTheWay(s, 0));
  EXPECT_TRUE(fleetOnTheWay(s, 1));
  TransitTable[s][3].owner = 0;
  TransitTable[s][3].fighters = 1;
  EXPECT_TRUE(fleetOnTheWay(s, 0));
}

TEST_F(SceneRules, TheLayoutFollowsOptionsZoomAndSendFrom) {
  EXPECT_EQ(currentMapLayout(), MapLayout::WholeGalaxy);
  ThisScreen.zoomLevel[0] = 2;
  EXPECT_EQ(currentMapLayout(), MapLayout::WholeGalaxy);  // no "Send from" text
  copyText(ThisScreen.sendFromLabel[0], "12");
  EXPECT_EQ(currentMapLayout(), MapLayout::WholeGalaxy);
  copyText(ThisScreen.sendFromLabel[0], "123");
  EXPECT_EQ(currentMapLayout(), MapLayout::Zoom2);
  ThisScreen.zoomLevel[0] = 1;
  EXPECT_EQ(currentMapLayout(), MapLayout::Zoom1);
  ThisScreen.zoomLevel[0] = 3;
  EXPECT_EQ(currentMapLayout(), MapLayout::Zoom3);
  ThisScreen.zoomLevel[0] = 7;
  EXPECT_EQ(currentMapLayout(), MapLayout::WholeGalaxy);
  Options.plain2DMap = 1;
  EXPECT_EQ(currentMapLayout(), MapLayout::FlatMap);
}

TEST_F(SceneRules, AliensAndRobotsDrawWithTheirOwnKnowledgeAndSlotZerosCamera) {
  currentPlayer = 5;
  EXPECT_EQ(drawingSlot(), 5);
  copyText(ThisScreen.sendFromLabel[0], "444");
  ThisScreen.zoomLevel[0] = 3;
  EXPECT_EQ(currentMapLayout(), MapLayout::Zoom3);
  currentPlayer = -1;
  EXPECT_EQ(drawingSlot(), 0);
}

}  // namespace
