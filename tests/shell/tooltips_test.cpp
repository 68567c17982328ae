// The panel's tooltips: a text for every field, button, check box and arrow, found where each
// is drawn; and the hover timing that shows one after the pointer rests and takes it away when
// the pointer moves.
#include "shell/tooltips.h"

#include <cstring>
#include <string>

#include "shell/map_screen.h"
#include "shell/screen.h"
#include "shell/settings.h"
#include "support/game_fixture.h"

namespace {

int framesDrawn = 0;

class TooltipTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    resetScreen();
    mapScreenOps().drawFrame = [] { ++framesDrawn; };
    framesDrawn = 0;
    ThisScreen.resourcesReady = 1;
    resetSettings();
    resetTooltip();
    ThisScreen.redrawRequested = 0;
    framesDrawn = 0;
  }
  void TearDown() override {
    resetMapScreenOps();
    GameTest::TearDown();
  }
  static void pointerAt(int x, int y) {
    ThisScreen.Input.mouseX = x;
    ThisScreen.Input.mouseY = y;
  }
};

struct Place {
  int x, y;           // virtual screen, y downward
  const char* start;  // how its text begins
};
// Each where the panel draws it: labels at 44 panel units (x 440) with their rows' heights,
// the boxes of the buttons and fields, the camera arrows.
const Place kPlaces[] = {
    {40, 6, "Round:"},
    {150, 6, "FPS:"},
    {445, 14, "Player:"},
    {445, 54, "Grid:"},
    {445, 74, "Planet:"},
    {445, 94, "Ships:"},
    {445, 114, "In orbit:"},
    {445, 134, "TL:"},
    {445, 154, "Production:"},
    {600, 174, "Combat:"},
    {445, 194, "Defenses:"},
    {445, 214, "Owner:"},
    {445, 234, "InfoAge:"},
    {445, 254, "Distance:"},
    {470, 285, "Commands:"},
    {570, 285, "End Turn:"},
    {500, 315, "Send from:"},
    {440, 335, "Send to:"},
    {485, 355, "Display Fleets:"},
    {600, 375, "Display Planets:"},
    {440, 435, "Fighters:"},
    {500, 455, "Destroyers:"},
    {590, 415, "To:"},
    {580, 445, "Do It:"},
    {105, 445, "Viewlevel +:"},
    {105, 465, "Viewlevel -:"},
    {235, 445, "Rotation: turns the cube a quarter turn upwards"},
    {235, 465, "Rotation: turns the cube a quarter turn downwards"},
    {225, 455, "Rotation: turns the cube a quarter turn to the left"},
    {245, 455, "Rotation: turns the cube a quarter turn to the right"},
    {325, 445, "Zoomlevel +:"},
    {325, 465, "Zoomlevel -:"},
};

TEST_F(TooltipTest, EveryFieldButtonAndArrowHasItsTextWhereItIsDrawn) {
  for (const Place& p : kPlaces) {
    const char* text = tooltipAt(p.x, p.y);
    ASSERT_NE(text, nullptr) << p.start;
    EXPECT_EQ(std::string(text).rfind(p.start, 0), 0u) << p.x << "," << p.y << ": " << text;
  }
}

TEST_F(TooltipTest, TheKeysOfTheButtonsAreNamed) {
  EXPECT_NE(std::strstr(tooltipAt(570, 285), "Ctrl+E"), nullptr);
  EXPECT_NE(std::strstr(tooltipAt(470, 285), "Ctrl+O"), nullptr);
  EXPECT_NE(std::strstr(tooltipAt(580, 445), "'a'"), nullptr);
  EXPECT_NE(std::strstr(tooltipAt(105, 445), "PageUp"), nullptr);
  EXPECT_NE(std::strstr(tooltipAt(245, 455), "Right arrow key"), nullptr);
}

TEST_F(TooltipTest, TheMapAndTheGapsHaveNone) {
  for (auto [x, y] : {std::pair{200, 200}, {25, 415}, {430, 25}, {635, 300}, {380, 455}})
    EXPECT_EQ(tooltipAt(x, y), nullptr) << x << "," << y;
}

TEST_F(TooltipTest, ItShowsAfterThePointerRestsAndGoesWhenItMoves) {
  pointerAt(445, 134);
  updateTooltip(16);  // the pointer arrives
  updateTooltip(kTooltipDelayMs - 1);
  EXPECT_STREQ(ThisScreen.tooltip, "");
  EXPECT_EQ(framesDrawn, 0);
  updateTooltip(1);
  EXPECT_EQ(std::string(ThisScreen.tooltip).rfind("TL:", 0), 0u);
  EXPECT_EQ(ThisScreen.tooltipX, 445);
  EXPECT_EQ(ThisScreen.tooltipY, 134);
  EXPECT_EQ(framesDrawn, 1);
  updateTooltip(5000);  // resting on: drawn once
  EXPECT_EQ(framesDrawn, 1);
  pointerAt(446, 134);
  updateTooltip(16);
  EXPECT_STREQ(ThisScreen.tooltip, "");
  EXPECT_EQ(ThisScreen.redrawRequested, 1);  // the whole frame: the box covered the static layer
  EXPECT_EQ(framesDrawn, 2);
}

TEST_F(TooltipTest, RestingWhereThereIsNoTextShowsNothingAndAResetStartsTheWaitAgain) {
  pointerAt(200, 200);
  updateTooltip(16);
  updateTooltip(kTooltipDelayMs * 2);
  EXPECT_STREQ(ThisScreen.tooltip, "");
  EXPECT_EQ(framesDrawn, 0);
  pointerAt(445, 134);
  updateTooltip(16);
  updateTooltip(kTooltipDelayMs);
  ASSERT_STRNE(ThisScreen.tooltip, "");
  resetTooltip();
  EXPECT_STREQ(ThisScreen.tooltip, "");
  updateTooltip(16);
  updateTooltip(kTooltipDelayMs - 1);
  EXPECT_STREQ(ThisScreen.tooltip, "");
}

}  // namespace

namespace {

TEST_F(TooltipTest, NoneShowsWhileTheSettingIsOffAndOneShowingGoes) {
  pointerAt(445, 134);
  updateTooltip(16);
  updateTooltip(kTooltipDelayMs);
  ASSERT_STRNE(ThisScreen.tooltip, "");
  setTooltipsShown(false);
  updateTooltip(16);
  EXPECT_STREQ(ThisScreen.tooltip, "");
  updateTooltip(kTooltipDelayMs * 2);
  EXPECT_STREQ(ThisScreen.tooltip, "");
}

}  // namespace
