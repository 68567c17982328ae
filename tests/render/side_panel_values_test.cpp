// The texts of the information box, formatted from the knowledge of the current slot.
#include <gtest/gtest.h>

#include <cstring>

#include "render/side_panel.h"
#include "screen_fixture.h"
#include "support/game_fixture.h"

namespace {

class PanelTexts : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    for (int i = 0; i < 2 * kPlayerSlots; ++i) copyText(PlayerNames[i], kDefaultPlayerNames[i]);
    Session.gameRunning = 1;
    ThisScreen.sourceX = -1;
    currentPlayer = 1;
    ThisScreen.cursorX = 3;
    ThisScreen.cursorY = 4;
    ThisScreen.cursorZ = 5;
  }
  SectorView& cursorView() { return Intel[345][1]; }
};

TEST_F(PanelTexts, APlanetShowsItsValuesInTheirFormats) {
  roundNumber = 7;
  framesPerSecond = 5;
  SectorView& v = cursorView();
  v.hasPlanet = 1;
  copyText(v.name, "Vulcan");
  v.owner = 2;
  // Fleet entries are shifted by one against the slots: owner 2 keeps its garrison in fleets[3],
  // slot 1 its ships in fleets[2], and entry 0 is the neutral one.
  v.fleets[3] = Fleet{12, 3, 40, {}, 2.456, 0, 2, {}};
  v.allyFleetCopy.fighters = 4;
  v.allyFleetCopy.destroyers = 1;
  v.fleets[0].fighters = 100;
  v.fleets[2].fighters = 8;
  v.fleets[2].destroyers = 2;
  v.production = 12.99;
  v.combatRate = 33;
  v.defenses = 39;
  PanelValues t = currentPanelValues();
  EXPECT_STREQ(t.round, "007");
  EXPECT_STREQ(t.framesPerSecond, " 5");
  EXPECT_STREQ(t.player, "Player2");
  EXPECT_STREQ(t.grid, "3 4 5");
  EXPECT_STREQ(t.planet, "Vulcan");
  EXPECT_STREQ(t.ships, "012 (3) / 004 (1)");
  // The first pair adds up the fleets, 12 + 100 + 8 fighters and 3 + 2 destroyers, without the
  // ally copy; the second pair is slot 1's own 8 and 2.
  EXPECT_STREQ(t.inOrbit, "120 (5) / 008 (2)");
  EXPECT_STREQ(t.techLevel, "2.46");
  // Production is cut, not rounded, while the tech level above is rounded from 2.456 to 2.46.
  EXPECT_STREQ(t.production, "12");
  EXPECT_STREQ(t.combat, "33");
  // The stored 39 is shown divided by 5 in integers, which gives 7.
  EXPECT_STREQ(t.defenses, "7");
  EXPECT_STREQ(t.owner, "Player3");
  EXPECT_STREQ(t.infoAge, "");
  EXPECT_STREQ(t.distance, "");
}

// The panel describes the sector as the local player knows it, whoever's turn it is.
TEST_F(PanelTexts, ThePanelShowsTheLocalPlayersKnowledge) {
  Intel[345][1].hasPlanet = 1;
  copyText(Intel[345][1].name, "Vulcan");
  Intel[345][3].hasPlanet = 1;
  copyText(Intel[345][3].name, "Romulus");
  Seat = LocalSeat{0, 3};
  PanelValues t = currentPanelValues();
  EXPECT_STREQ(t.player, "Player4");
  EXPECT_STREQ(t.planet, "Romulus");
  Seat = LocalSeat{1, 0};
  t = currentPanelValues();
  EXPECT_STREQ(t.player, "Player2");
  EXPECT_STREQ(t.planet, "Vulcan");
}

TEST_F(PanelTexts, WithoutAGameOnlyTheTopBarHasValues) {
  Session.gameRunning = 0;
  PanelValues t = currentPanelValues();
  EXPECT_STREQ(t.round, "000");
  EXPECT_STREQ(t.framesPerSecond, " 0");
  EXPECT_STREQ(t.player, "");
  EXPECT_STREQ(t.ships, "");
  EXPECT_STREQ(t.owner, "");
}

TEST_F(PanelTexts, SimpleRulesHideTheTechLevelAndFogShowsTheAge) {
  cursorView().owner = -1;
  cursorView().infoAge = 3;
  Options.simpleRules = 1;
  Options.unknownTeritory = 1;
  PanelValues t = currentPanelValues();
  EXPECT_STREQ(t.techLevel, "");
  EXPECT_STREQ(t.infoAge, "3");
  EXPECT_STREQ(t.owner, "Neutral");
}

TEST_F(PanelTexts, DeepSpaceWithoutOwnerShowsTheNeutralEntry) {
  SectorView& v = cursorView();
  v.owner = kOwnerNone;
  copyText(v.name, "Deep Space");
  v.fleets[0].fighters = 9;
  v.fleets[0].techLevel = 1.25;
  v.defenses = -12;
  v.production = -3.7;
  PanelValues t = currentPanelValues();
  EXPECT_STREQ(t.ships, "009 (0) / 000 (0)");
  EXPECT_STREQ(t.techLevel, "1.25");
  EXPECT_STREQ(t.owner, "Neutral");
  EXPECT_STREQ(t.defenses, "-2");  // integer division truncates toward zero
  EXPECT_STREQ(t.production, "-3");
}

TEST_F(PanelTexts, AnOwnerByteOutsideTheSlotsReadsNothingOutsideTheTables) {
  cursorView().owner = 100;
  cursorView().fleets[0].fighters = 2;
  PanelValues t = currentPanelValues();
  EXPECT_STREQ(t.owner, "Neutral");
  EXPECT_STREQ(t.ships, "002 (0) / 000 (0)");
  // A cursor outside the grid describes no sector, from the first digit past the grid on.
  struct Case {
    int x, y, z;
    const char* grid;
  };
  for (const Case& c :
       {Case{12, 4, 5, "12 4 5"}, Case{10, 4, 5, "10 4 5"}, Case{3, 10, 5, "3 10 5"},
        Case{3, 4, 10, "3 4 10"}, Case{-1, 4, 5, "-1 4 5"}}) {
    ThisScreen.cursorX = c.x;
    ThisScreen.cursorY = c.y;
    ThisScreen.cursorZ = c.z;
    t = currentPanelValues();
    EXPECT_STREQ(t.grid, c.grid);
    EXPECT_STREQ(t.planet, "") << c.grid;
    EXPECT_STREQ(t.ships, "") << c.grid;
    EXPECT_STREQ(t.owner, "") << c.grid;
  }
  // The last sector of the grid is read.
  copyText(Intel[999][1].name, "Rim");
  ThisScreen.cursorX = ThisScreen.cursorY = ThisScreen.cursorZ = 9;
  EXPECT_STREQ(currentPanelValues().planet, "Rim");
}

TEST_F(PanelTexts, DistancesHaveTwoTruncatedDecimals) {
  struct Case {
    int dx, dy, dz;
    const char* text;
  };
  const Case cases[] = {{0, 0, 0, "0.00"}, {1, 0, 0, "1.00"},  {1, 1, 1, "1.73"},
                        {5, 1, 0, "5.09"}, {-3, 4, 0, "5.00"}, {9, 9, 9, "15.58"},
                        {0, 0, 1, "1.00"}, {2, 1, 0, "2.23"}};
  for (const Case& c : cases) {
    char out[24];
    formatDistance(out, sizeof out, c.dx, c.dy, c.dz);
    EXPECT_STREQ(out, c.text) << c.dx << " " << c.dy << " " << c.dz;
  }
  ThisScreen.sourceX = 3;
  ThisScreen.sourceY = 4;
  ThisScreen.sourceZ = 5;
  EXPECT_STREQ(currentPanelValues().distance, "0.00");
}

}  // namespace
