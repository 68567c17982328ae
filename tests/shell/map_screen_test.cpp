#include "shell/map_screen.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dialogs/alerts_dialog.h"
#include "dialogs/help_dialog.h"
#include "dialogs/send_fleet_dialog.h"
#include "render/frame.h"
#include "rules/battle_log.h"
#include "shell/command_menu.h"
#include "shell/map_keys.h"
#include "shell/mode_loop.h"
#include "shell/panel_controls.h"
#include "shell/screen.h"
#include "shell/settings.h"
#include "shell/turn_start.h"
#include "shell/war_room_keys.h"
#include "state/saved_game.h"
#include "support/game_fixture.h"
#include "support/sample_game.h"
#include "support/scripted_host.h"
#include "support/temp_dir.h"
#include "support/temp_folder.h"

namespace {

// Records what the map screen asked the renderer for; the picked colour is chosen by the test.
struct Recorder {
  int frames = 0, pickings = 0, spinFrames = 0, setUps = 0, rotations = 0, spinStarts = 0;
  // White is the background colour, so until a test picks another one a click hits no sector.
  float pick[3] = {1.0f, 1.0f, 1.0f};
  int lastColumn = -1, lastRow = -1;
  std::vector<int> turnsBegun;  // slots whose human turn began
  // Holds the number of frames drawn when the last human turn began; -1 means that none began.
  int framesAtTurnBegin = -1;
};
// The recorder is global because the replaced operations are lambdas without captures and could
// not reach a member of the fixture.
Recorder rec;

void installRecorder() {
  rec = Recorder{};
  MapScreenOps& ops = mapScreenOps();
  ops.setUpRenderResources = [] { ++rec.setUps; };
  ops.drawFrame = [] { ++rec.frames; };
  ops.drawPickingScene = [] { ++rec.pickings; };
  ops.readPickPixel = [](int column, int row, float rgb[3]) {
    rec.lastColumn = column;
    rec.lastRow = row;
    for (int i = 0; i < 3; ++i) rgb[i] = rec.pick[i];
  };
  // Each step moves the angle 45 degrees on; the turn ends when it passes 90.
  ops.stepSpin = [] {
    bool inside = true;
    for (float& v : ThisScreen.spin) {
      if (v != 0.0f) v += v > 0 ? 45.0f : -45.0f;
      inside = inside && v > -90.0f && v < 90.0f;
    }
    if (inside) {
      ++rec.spinFrames;
      return true;
    }
    for (float& v : ThisScreen.spin) v = 0.0f;
    return false;
  };
  ops.applyRotateCommand = [] {
    ++rec.rotations;
    ThisScreen.rotateCommand = 0;
  };
  ops.startSpin = [] {
    ++rec.spinStarts;
    ThisScreen.spin[0] = 4.5f;
  };
  ops.beginHumanTurn = [](int slot) {
    rec.turnsBegun.push_back(slot);
    rec.framesAtTurnBegin = rec.frames;
  };
}

class MapScreenTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    installRecorder();
    resetSendFleetRequest();
    ThisScreen.resourcesReady = 1;
    // Two humans; slot 0 owns sector 123 with ships, slot 1 owns 456.
    Session.gameRunning = 1;
    roundNumber = 1;
    PlayerType[0] = kHumanPlayer;
    PlayerType[1] = kHumanPlayer;
    currentPlayer = 0;
    Galaxy[123][0].hasPlanet = 1;
    Galaxy[123][0].owner = 0;
    Galaxy[123][0].fleets[1].fighters = 30;
    Galaxy[123][0].fleets[1].destroyers = 2;
    Galaxy[456][0].hasPlanet = 1;
    Galaxy[456][0].owner = 1;
    copyText(Intel[123][0].name, "Dirt");
    copyText(Intel[456][0].name, "Stone");
    ThisScreen.sourceX = -1;
    releaseCursor();
  }
  void TearDown() override {
    resetMapScreenOps();
    GameTest::TearDown();
  }
  void mouseAt(int x, int y) {
    ThisScreen.Input.mouseX = x;
    ThisScreen.Input.mouseY = y;
  }
  // One tick: the frame, then what the timer clears after every handler.
  void tick() {
    mapScreenFrame();
    ThisScreen.Input.leftClicked = 0;
    ThisScreen.Input.lastKey = kNoKey;
    Pending = PendingKeys{};
  }
  void clickAt(int x, int y) {
    mouseAt(x, y);
    ThisScreen.Input.leftClicked = 1;
    tick();
  }
  // The send-fleet screen chose to send these ships from 123 to 456; the next tick runs.
  void returnFromSendFleet(int fighters, int destroyers) {
    ThisScreen.sourceX = 1;
    ThisScreen.sourceY = 2;
    ThisScreen.sourceZ = 3;
    ThisScreen.targetX = 4;
    ThisScreen.targetY = 5;
    ThisScreen.targetZ = 6;
    SendFleet.pending = 1;
    SendFleet.fightersToSend = fighters;
    SendFleet.destroyersToSend = destroyers;
    mouseAt(600, 10);
    tick();
  }
  void pickColour(float r, float g, float b) {
    rec.pick[0] = r;
    rec.pick[1] = g;
    rec.pick[2] = b;
  }
};

TEST_F(MapScreenTest, TurnStartShowsMessagesBeforeAnyInput) {
  ThisScreen.turnStarted = 1;
  clickAt(100, 100);
  EXPECT_EQ(ThisScreen.GameMode, kModeEvents);
  EXPECT_EQ(ThisScreen.returnMode, kModeMap);
  EXPECT_EQ(ThisScreen.turnStarted, 0);
  EXPECT_EQ(ThisScreen.sourceX, -1);  // the click was not handled
}

TEST_F(MapScreenTest, AHumanTurnBeginsBeforeItsMapAndMessagesShow) {
  currentPlayer = 1;
  ThisScreen.turnStarted = 1;
  tick();
  EXPECT_EQ(rec.turnsBegun, std::vector<int>{1});
  EXPECT_EQ(rec.framesAtTurnBegin, 0);  // nothing drawn for slot 1 before
  EXPECT_GT(rec.frames, 0);
  EXPECT_EQ(ThisScreen.GameMode, kModeEvents);
  // Once per turn: the next ticks of the same turn begin nothing.
  ThisScreen.GameMode = kModeMap;
  tick();
  EXPECT_EQ(rec.turnsBegun.size(), 1u);
}

TEST_F(MapScreenTest, AfterTheVictoryNoHumanTurnBeginsButTheMessagesShow) {
  Session.gameRunning = 0;  // the game has ended; its last messages are still due
  currentPlayer = 1;
  ThisScreen.turnStarted = 1;
  tick();
  EXPECT_TRUE(rec.turnsBegun.empty());
  EXPECT_EQ(ThisScreen.GameMode, kModeEvents);
}

TEST_F(MapScreenTest, AComputerTurnIsNoHumanTurn) {
  PlayerType[1] = kBlade;
  homeX[1] = -1;
  currentPlayer = 1;
  ThisScreen.turnStarted = 1;
  scriptGameRand(std::vector<int>(1000, 0));
  tick();
  EXPECT_TRUE(rec.turnsBegun.empty());
}

// The hand-over between two humans, with the shell's own turn start.
class HandOverTest : public MapScreenTest {
 protected:
  void SetUp() override {
    MapScreenTest::SetUp();
    resetSettings();
    setAutosaveEnabled(false);
    forgetLastHuman();
    Options.unknownTeritory = 1;
    copyText(PlayerNames[0], "Ann");
    copyText(PlayerNames[2], "Bob");
    mapScreenOps().beginHumanTurn = beginHumanTurn;
    // What happens, in order: "hide" and "frame" with the number of boxes shown before.
    log.clear();
    logHost = &host;
    hideMapForHandOver = [] { log.push_back("hide" + std::to_string(logHost->messages.size())); };
    mapScreenOps().drawFrame = [] {
      log.push_back("frame" + std::to_string(logHost->messages.size()));
    };
  }
  void TearDown() override {
    hideMapForHandOver = savedHide;
    forgetLastHuman();
    resetSettings();
    MapScreenTest::TearDown();
  }
  // The turn of `slot` starts and its first tick runs.
  void startTurnOf(int slot) {
    ThisScreen.GameMode = kModeMap;
    currentPlayer = static_cast<int8_t>(slot);
    ThisScreen.turnStarted = 1;
    log.clear();
    tick();
  }

  // Static, because the logging lambdas capture nothing and can reach only static data.
  static inline std::vector<std::string> log;
  static inline ScriptedHost* logHost = nullptr;
  // Takes the hook's value while the fixture is constructed, before SetUp replaces it.
  void (*savedHide)() = hideMapForHandOver;
  ScriptedHost host;
};

TEST_F(HandOverTest, TheMapHidesAndTheBoxComesBeforeTheNextHumansMapAndMessages) {
  startTurnOf(0);  // the first human turn of the program: nobody hands over
  EXPECT_TRUE(host.messages.empty());
  startTurnOf(1);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "Bob, it is your turn.");
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0], "hide0");                   // the map is hidden before the box
  EXPECT_EQ(log[1], "frame1");                  // the new human's map only after it
  EXPECT_EQ(ThisScreen.GameMode, kModeEvents);  // and the messages after that
}

TEST_F(HandOverTest, NoHandOverWithoutFogOrToTheSameHuman) {
  struct Case {
    const char* what;
    uint8_t fog;
    int first, second;
    bool box;
  } cases[] = {{"fog, another human", 1, 0, 1, true},
               {"no fog", 0, 0, 1, false},
               {"the same human again", 1, 1, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts as a new program would, so its first turn shows no box and any box counted
    // belongs to the second turn.
    forgetLastHuman();
    host.messages.clear();
    Options.unknownTeritory = c.fog;
    startTurnOf(c.first);
    startTurnOf(c.second);
    EXPECT_EQ(host.messages.size(), c.box ? 1u : 0u);
    // The log covers the second turn alone. "hide0" in front means that the map was hidden while
    // no box had been shown yet.
    EXPECT_EQ(!log.empty() && log[0] == "hide0", c.box);
  }
}

TEST_F(MapScreenTest, RoundMessagesWaitForAComputerSlotZeroOnlyWithoutFog) {
  struct Case {
    uint8_t fog;
    bool messages;
    uint8_t slotOne = kHumanPlayer;
  } cases[] = {{0, true}, {1, false}, {0, false, kBlade}};  // a computer-only game: no one reads
  for (const Case& c : cases) {
    ThisScreen.GameMode = kModeMap;
    currentPlayer = 0;
    PlayerType[0] = kBlade;
    PlayerType[1] = c.slotOne;
    Options.unknownTeritory = c.fog;
    ThisScreen.turnStarted = 1;
    scriptGameRand(std::vector<int>(4000, 0));
    tick();
    EXPECT_EQ(ThisScreen.GameMode == kModeEvents, c.messages) << int(c.fog);
    // Without the message display the computer played its turn in the same tick.
    EXPECT_EQ(currentPlayer != 0, !c.messages) << int(c.fog);
  }
}

TEST_F(MapScreenTest, EndTurnNeedsTheMouseOverTheMapFirst) {
  clickAt(570, 285);
  EXPECT_EQ(currentPlayer, 0);
  EXPECT_EQ(ThisScreen.fullRedraw, 1);

  mouseAt(200, 200);
  tick();
  EXPECT_EQ(ThisScreen.mapVisited, 1);
  clickAt(570, 285);
  EXPECT_EQ(currentPlayer, 1);
}

TEST_F(MapScreenTest, TwoClicksOpenTheSendFleetScreen) {
  pickColour(0.1f, 0.2f, 0.3f);
  clickAt(200, 200);
  EXPECT_EQ(ThisScreen.sourceX, 1);
  EXPECT_EQ(ThisScreen.sourceY, 2);
  EXPECT_EQ(ThisScreen.sourceZ, 3);
  EXPECT_EQ(ThisScreen.cursorX, 1);

  pickColour(0.4f, 0.5f, 0.6f);
  clickAt(210, 210);
  EXPECT_EQ(ThisScreen.GameMode, kModeSendFleet);
  EXPECT_EQ(ThisScreen.returnMode, kModeMap);
  EXPECT_EQ(ThisScreen.targetX, 4);
  EXPECT_EQ(ThisScreen.targetZ, 6);
  EXPECT_STREQ(SendFleet.fromName, "Dirt");
  EXPECT_STREQ(SendFleet.toName, "Stone");
  EXPECT_EQ(SendFleet.fightersAvailable, 30);
  EXPECT_EQ(SendFleet.destroyersAvailable, 2);
  EXPECT_EQ(SendFleet.pending, 0);
}

TEST_F(MapScreenTest, SendFleetNamesHoldAtMostTwentyCharacters) {
  // A view's name field has room for 22 characters; the request takes at most 20 of them.
  const struct {
    const char* known;
    const char* shown;
  } cases[] = {{"Abcdefghijklmnopqrstuv", "Abcdefghijklmnopqrst"},
               {"Abcdefghijklmnopqrstu", "Abcdefghijklmnopqrst"},
               {"Abcdefghijklmnopqrst", "Abcdefghijklmnopqrst"}};
  for (const auto& c : cases) {
    ThisScreen.GameMode = kModeMap;
    ThisScreen.sourceX = -1;
    copyText(Intel[123][0].name, c.known);
    copyText(Intel[456][0].name, c.known);
    pickColour(0.1f, 0.2f, 0.3f);
    clickAt(200, 200);
    pickColour(0.4f, 0.5f, 0.6f);
    clickAt(210, 210);
    ASSERT_EQ(ThisScreen.GameMode, kModeSendFleet);
    EXPECT_STREQ(SendFleet.fromName, c.shown) << c.known;
    EXPECT_STREQ(SendFleet.toName, c.shown) << c.known;
  }
}

TEST_F(MapScreenTest, ClickOnTheSourceAgainDeselectsIt) {
  pickColour(0.1f, 0.2f, 0.3f);
  clickAt(200, 200);
  clickAt(200, 200);
  EXPECT_EQ(ThisScreen.sourceX, -1);
  EXPECT_EQ(ThisScreen.GameMode, kModeMap);
}

TEST_F(MapScreenTest, AClickOnTheSectorAboveTheSourceOpensTheSendFleetScreen) {
  pickColour(0.1f, 0.2f, 0.3f);
  clickAt(200, 200);
  pickColour(0.1f, 0.2f, 0.4f);  // 124: only the z digit differs
  clickAt(200, 190);
  EXPECT_EQ(ThisScreen.GameMode, kModeSendFleet);
  EXPECT_EQ(ThisScreen.sourceX, 1);
  EXPECT_EQ(ThisScreen.targetX, 1);
  EXPECT_EQ(ThisScreen.targetY, 2);
  EXPECT_EQ(ThisScreen.targetZ, 4);
}

TEST_F(MapScreenTest, WhiteBackgroundKeepsTheCursorSector) {
  ThisScreen.cursorX = 4;
  ThisScreen.cursorY = 5;
  ThisScreen.cursorZ = 6;
  pickColour(1.0f, 1.0f, 1.0f);
  clickAt(300, 300);
  EXPECT_EQ(ThisScreen.sourceX, 4);
  EXPECT_EQ(ThisScreen.sourceY, 5);
  EXPECT_EQ(ThisScreen.sourceZ, 6);
}

TEST_F(MapScreenTest, PickPixelIsScaledToTheWindow) {
  // Mouse positions refer to a screen of 640 by 480. At twice that size 100 becomes column 200,
  // and 120 becomes 240 from the top, which is row 960 - 240 = 720 counted from the bottom.
  windowWidth = 1280;
  windowHeight = 960;
  mouseAt(100, 120);
  tick();
  EXPECT_EQ(rec.lastColumn, 200);
  EXPECT_EQ(rec.lastRow, 720);
}

TEST_F(MapScreenTest, EmptySendStillClearsTheSourceAndMovesTheCursorHome) {
  ThisScreen.sourceX = 1;
  ThisScreen.sourceY = 2;
  ThisScreen.sourceZ = 3;
  ThisScreen.cursorX = 5;
  SendFleet.pending = 1;
  mouseAt(600, 10);
  tick();
  EXPECT_EQ(SendFleet.pending, 0);
  EXPECT_EQ(ThisScreen.sourceX, -1);
  EXPECT_EQ(ThisScreen.cursorX, 0);
  EXPECT_EQ(Galaxy[123][0].fleets[1].fighters, 30);
}

TEST_F(MapScreenTest, ACancelledSendLaunchesNothingAndKeepsTheSourceSelected) {
  ThisScreen.cursorX = 5;
  SendFleet.cancelled = 1;
  returnFromSendFleet(0, 0);
  EXPECT_EQ(SendFleet.pending, 0);
  EXPECT_EQ(SendFleet.cancelled, 0);
  EXPECT_EQ(ThisScreen.sourceX, 1);
  EXPECT_EQ(ThisScreen.sourceY, 2);
  EXPECT_EQ(ThisScreen.sourceZ, 3);
  EXPECT_EQ(ThisScreen.cursorX, 5);
  EXPECT_EQ(Galaxy[123][0].fleets[1].fighters, 30);
  EXPECT_TRUE(std::none_of(std::begin(TransitTable[456]), std::end(TransitTable[456]),
                           [](const FleetSlot& f) { return f.fighters || f.destroyers; }));
}

TEST_F(MapScreenTest, ADestroyerOnlyFleetIsLaunched) {
  Galaxy[123][0].fleets[1].destroyers = 5;
  returnFromSendFleet(0, 3);
  EXPECT_EQ(Galaxy[123][0].fleets[1].fighters, 30);
  EXPECT_EQ(Galaxy[123][0].fleets[1].destroyers, 2);
  const FleetSlot* flight = std::find_if(std::begin(TransitTable[456]), std::end(TransitTable[456]),
                                         [](const FleetSlot& f) { return f.destroyers != 0; });
  ASSERT_NE(flight, std::end(TransitTable[456]));
  EXPECT_EQ(flight->destroyers, 3);
  EXPECT_EQ(flight->fighters, 0);
  EXPECT_EQ(flight->owner, 0);
}

TEST_F(MapScreenTest, PendingFleetIsLaunched) {
  returnFromSendFleet(10, 0);
  EXPECT_EQ(Galaxy[123][0].fleets[1].fighters, 20);
  EXPECT_EQ(SendFleet.fightersToSend, 0);
}

TEST_F(MapScreenTest, ClicksDuringAQuarterTurnAreLost) {
  ThisScreen.spin[1] = 4.5f;
  pickColour(0.1f, 0.2f, 0.3f);
  clickAt(200, 200);
  EXPECT_EQ(rec.spinFrames, 1);
  EXPECT_EQ(ThisScreen.sourceX, -1);
}

TEST_F(MapScreenTest, FinishedQuarterTurnAppliesTheCommandInTheSameFrame) {
  ThisScreen.spin[0] = 80.0f;  // the next step passes 90
  ThisScreen.rotateCommand = 2;
  mouseAt(600, 10);
  tick();
  EXPECT_EQ(rec.rotations, 1);
  EXPECT_EQ(rec.spinFrames, 0);
  EXPECT_EQ(rec.spinStarts, 0);
  EXPECT_FLOAT_EQ(ThisScreen.spin[0], 0.0f);
}

TEST_F(MapScreenTest, ArrowClickStartsAQuarterTurn) {
  clickAt(235, 445);  // rotate up at roll 0
  EXPECT_EQ(ThisScreen.rotateCommand, 1);
  EXPECT_EQ(rec.spinStarts, 1);
  EXPECT_EQ(rec.rotations, 0);
}

TEST_F(MapScreenTest, ComputerTurnsFollowEachOtherEveryTickWithoutHumans) {
  // Two computers with nothing to do (no home): each tick plays one turn and ends it.
  for (int p = 0; p < kPlayerSlots; ++p) PlayerType[p] = kNoPlayer;
  PlayerType[0] = kBlade;
  PlayerType[1] = kBlade;
  homeX[0] = homeX[1] = -1;
  Galaxy[123][0].owner = 0;
  Galaxy[456][0].owner = 1;
  currentPlayer = 0;
  scriptGameRand(std::vector<int>(1000, 0));
  tick();
  EXPECT_EQ(currentPlayer, 1);
  const int framesAfterFirst = rec.frames;
  EXPECT_GT(framesAfterFirst, 0);
  tick();
  EXPECT_GT(rec.frames, framesAfterFirst);  // redrawn after every computer turn
}

TEST_F(MapScreenTest, RepaintAfterADialogDrawsEvenWhenTheTickHasDrawn) {
  static int drawnOnceSeen;
  drawnOnceSeen = -1;
  mapScreenOps().drawFrame = [] {
    ++rec.frames;
    drawnOnceSeen = ThisScreen.drawnOnce;
  };
  ThisScreen.drawnOnce = 1;
  MarkPickingImageFresh();
  repaintAfterDialog();
  EXPECT_EQ(rec.frames, 1);
  EXPECT_EQ(drawnOnceSeen, 1);  // drawn, and counted as the one frame of a computer turn
  EXPECT_TRUE(PickingImageStale());

  ThisScreen.resourcesReady = 0;  // a message box while the images load: nothing to draw yet
  repaintAfterDialog();
  EXPECT_EQ(rec.frames, 1);
}

TEST_F(MapScreenTest, TheTitleScreenIsDrawnEveryFrameUnlessTheRendererIsSoftware) {
  Session.gameRunning = 0;
  roundNumber = 0;  // no highscores due
  for (uint8_t software : {0, 1}) {
    softwareRenderer = software;
    ThisScreen.fullRedraw = 0;
    ThisScreen.redrawRequested = 0;
    const int before = rec.frames;
    for (int i = 0; i < 3; ++i) tick();
    EXPECT_EQ(rec.frames - before, software ? 0 : 3) << int(software);
  }
}

TEST_F(MapScreenTest, NoGameMeansNoPickingAndNoTurns) {
  Session.gameRunning = 0;
  roundNumber = 0;
  pickColour(0.1f, 0.2f, 0.3f);
  clickAt(200, 200);
  clickAt(570, 285);
  EXPECT_EQ(rec.pickings, 0);
  EXPECT_EQ(ThisScreen.sourceX, -1);
  EXPECT_EQ(currentPlayer, 0);
  EXPECT_EQ(ThisScreen.GameMode, kModeMap);
}

TEST_F(MapScreenTest, DisplayBoxesToggleTheCurrentSlotsFlags) {
  clickAt(485, 355);
  EXPECT_EQ(ThisScreen.showFleets[0], 0);
  clickAt(485, 375);
  EXPECT_EQ(ThisScreen.showPlanets[0], 0);
  EXPECT_EQ(ThisScreen.showFleets[1], 1);
}

TEST_F(MapScreenTest, TextFieldClickMovesTheFocus) {
  clickAt(500, 335);
  EXPECT_EQ(ThisScreen.focusField, 4);
}

// ---------------------------------------------------------------------------------------------
// Panel keys

class PanelKeysTest : public MapScreenTest {
 protected:
  void key(uint8_t k) {
    ThisScreen.Input.lastKey = k;
    EditPanelField();
  }
};

TEST_F(PanelKeysTest, DigitsAppendToThresholdsUpToFourCharacters) {
  Session.autoMoveFighters[0] = 0;
  ThisScreen.focusField = 0;
  key('7');
  EXPECT_EQ(Session.autoMoveFighters[0], 7);  // "0" + "7" = "07"
  // The text is made again from the value at every key: "7" + "1" ... up to four digits.
  for (uint8_t d : {'1', '2', '3', '4'}) key(d);
  EXPECT_EQ(Session.autoMoveFighters[0], 7123);  // the fifth digit is ignored
  EXPECT_EQ(ThisScreen.Input.lastKey, kNoKey);
}

TEST_F(PanelKeysTest, SectorFieldsTakeThreeCharacters) {
  ThisScreen.focusField = 4;
  for (uint8_t d : {'4', '5', '6', '7'}) key(d);
  EXPECT_STREQ(ThisScreen.sendToLabel[0], "456");
}

TEST_F(PanelKeysTest, BackspaceOnEmptySendFromClearsTheSource) {
  ThisScreen.sourceX = 1;
  ThisScreen.sourceY = 2;
  ThisScreen.sourceZ = 3;
  ThisScreen.focusField = 3;
  ThisScreen.sendFromLabel[0][0] = '\0';
  ThisScreen.Input.lastKey = 8;
  // Step 1 writes the source into the text first; Backspace then removes one character.
  EditPanelField();
  EXPECT_EQ(ThisScreen.sourceX, -1);
  EXPECT_STREQ(ThisScreen.sendFromLabel[0], "12");
}

TEST_F(PanelKeysTest, TypedSourceSelectsOnlyTheirOwnSector) {
  ThisScreen.focusField = 3;
  for (uint8_t d : {'4', '5', '6'}) key(d);
  EXPECT_STREQ(ThisScreen.sendFromLabel[0], "456");
  EXPECT_EQ(ThisScreen.sourceX, -1);  // slot 1 owns 456: the text stays, no source
  for (int i = 0; i < 3; ++i) key(8);
  for (uint8_t d : {'1', '2', '3'}) key(d);
  EXPECT_EQ(ThisScreen.sourceX, 1);
  EXPECT_EQ(ThisScreen.sourceY, 2);
  EXPECT_EQ(ThisScreen.sourceZ, 3);
}

TEST_F(PanelKeysTest, EnterInSendToOpensTheSendFleetScreenOnlyWhenComplete) {
  // No source selected: none chosen on the map, and no "Send from" text that names one.
  struct Case {
    const char* sendTo;
    int sourceX;
    bool opens;
  } cases[] = {{"45", 1, false}, {"456", -1, false}, {"456", 1, true}};
  for (const Case& c : cases) {
    ThisScreen.GameMode = kModeMap;
    copyText(ThisScreen.sendToLabel[0], c.sendTo);
    ThisScreen.sendFromLabel[0][0] = '\0';
    ThisScreen.sourceX = c.sourceX;
    ThisScreen.sourceY = 2;
    ThisScreen.sourceZ = 3;
    ThisScreen.focusField = 4;
    key(13);
    EXPECT_EQ(ThisScreen.focusField, 0) << c.sendTo;
    EXPECT_EQ(ThisScreen.GameMode == kModeSendFleet, c.opens) << c.sendTo << " " << c.sourceX;
  }
  EXPECT_EQ(SendFleet.fightersAvailable, 30);
  EXPECT_EQ(ThisScreen.targetY, 5);
}

TEST_F(PanelKeysTest, EnterInSendToOpensTheSendFleetScreenAgainRightAfterASend) {
  // The order typed: from 123 (slot 0's) to 456, Enter leaving "Send to".
  ThisScreen.focusField = 3;
  for (uint8_t k : {'1', '2', '3'}) key(k);
  ThisScreen.focusField = 4;
  for (uint8_t k : {uint8_t{'4'}, uint8_t{'5'}, uint8_t{'6'}, uint8_t{13}}) key(k);
  ASSERT_EQ(ThisScreen.GameMode, kModeSendFleet);
  // Five fighters chosen; the next frame launches them and drops the source, the texts stay.
  SendFleet.fightersToSend = 5;
  SendFleet.pending = 1;
  ThisScreen.GameMode = kModeMap;
  tick();
  EXPECT_EQ(Galaxy[123][0].fleets[1].fighters, 25);
  EXPECT_EQ(ThisScreen.sourceX, -1);
  EXPECT_STREQ(ThisScreen.sendFromLabel[0], "123");
  // Back in "Send to", Enter alone: the same order again.
  ThisScreen.focusField = 4;
  key(13);
  EXPECT_EQ(ThisScreen.GameMode, kModeSendFleet);
  EXPECT_EQ(ThisScreen.sourceX, 1);
  EXPECT_EQ(ThisScreen.sourceY, 2);
  EXPECT_EQ(ThisScreen.sourceZ, 3);
  EXPECT_EQ(ThisScreen.targetX, 4);
  EXPECT_EQ(SendFleet.fightersAvailable, 25);
  EXPECT_EQ(ThisScreen.focusField, 0);
}

TEST_F(PanelKeysTest, EnterSelectsNoSourceFromTheTextOfAnotherOwnersSector) {
  struct Case {
    const char* sendFrom;
    bool opens;
  } cases[] = {{"456", false}, {"12", false}, {"123", true}};  // 456 is slot 1's
  for (const Case& c : cases) {
    ThisScreen.GameMode = kModeMap;
    ThisScreen.sourceX = -1;
    copyText(ThisScreen.sendFromLabel[0], c.sendFrom);
    copyText(ThisScreen.sendToLabel[0], "456");
    ThisScreen.focusField = 4;
    key(13);
    EXPECT_EQ(ThisScreen.GameMode == kModeSendFleet, c.opens) << c.sendFrom;
    EXPECT_EQ(ThisScreen.sourceX != -1, c.opens) << c.sendFrom;
  }
}

TEST_F(PanelKeysTest, WithoutAGameTypedSectorsSelectNoSourceAndSendNoFleet) {
  // After a game the tables still show slot 0's planets; the title screen takes no order.
  struct Case {
    uint8_t running;
    bool selects;
  } cases[] = {{1, true}, {0, false}};
  for (const Case& c : cases) {
    Session.gameRunning = c.running;
    ThisScreen.GameMode = kModeMap;
    ThisScreen.sourceX = -1;
    ThisScreen.sendFromLabel[0][0] = '\0';
    ThisScreen.sendToLabel[0][0] = '\0';
    ThisScreen.focusField = 3;
    for (uint8_t k : {'1', '2', '3'}) key(k);
    EXPECT_EQ(ThisScreen.sourceX != -1, c.selects) << int(c.running);
    ThisScreen.sourceX = 1;  // as a selection left over from the game would be
    ThisScreen.sourceY = 2;
    ThisScreen.sourceZ = 3;
    ThisScreen.focusField = 4;
    for (uint8_t k : {uint8_t{'4'}, uint8_t{'5'}, uint8_t{'6'}, uint8_t{13}}) key(k);
    EXPECT_EQ(ThisScreen.GameMode == kModeSendFleet, c.selects) << int(c.running);
  }
}

TEST_F(PanelKeysTest, WithoutAGameTheAKeyPlaysNoMoves) {
  // Slot 0 has a home with ships: the computer's moves draw numbers and may launch fleets.
  struct Case {
    uint8_t running;
    bool plays;
  } cases[] = {{1, true}, {0, false}};
  for (const Case& c : cases) {
    Session.gameRunning = c.running;
    homeX[0] = 1;
    homeY[0] = 2;
    homeZ[0] = 3;
    // Copies the truth into slot 0's knowledge, so that the computer's moves have both planets to
    // work with.
    Intel[123][0] = Galaxy[123][0];
    Intel[456][0] = Galaxy[456][0];
    // A new script also sets the draw count back to 0; otherwise the second case would still see
    // the draws of the first.
    scriptGameRand(std::vector<int>(1000, 0));
    key('a');
    EXPECT_EQ(gameRandDrawCount() > 0, c.plays) << int(c.running);
  }
}

TEST_F(PanelKeysTest, LAndCSwitchTheLegendAndThePaletteAndRedrawTheWholeFrame) {
  resetSettings();
  ThisScreen.legendShown = 1;
  ThisScreen.colourSafePalette = 0;
  ThisScreen.focusField = 3;
  struct Case {
    uint8_t key;
    uint8_t* shown;
    bool (*setting)();
    bool startsOn;
  };
  for (const Case& c : {Case{'l', &ThisScreen.legendShown, legendShown, true},
                        Case{'c', &ThisScreen.colourSafePalette, colourSafePalette, false}}) {
    for (bool on : {!c.startsOn, c.startsOn}) {
      ThisScreen.redrawRequested = 0;
      key(c.key);
      EXPECT_EQ(*c.shown, on ? 1 : 0) << c.key;
      EXPECT_EQ(c.setting(), on) << c.key;
      EXPECT_EQ(ThisScreen.redrawRequested, 1) << c.key;
    }
  }
  // Neither is typed into the field that has the focus.
  EXPECT_STREQ(ThisScreen.sendFromLabel[0], "");
}

TEST_F(PanelKeysTest, TheAKeyLeavesTheSlotsHomeAsItWas) {
  // The home is 456, which slot 0 knows it lost: the computer's moves choose 123, slot 0's only
  // planet, as their home; the human's stays.
  homeX[0] = 4;
  homeY[0] = 5;
  homeZ[0] = 6;
  Galaxy[123][0].techLevel = 1.0;
  Galaxy[123][0].combatRate = 40;
  Intel[123][0] = Galaxy[123][0];
  Intel[456][0] = Galaxy[456][0];
  scriptGameRand(std::vector<int>(1000, 0));
  key('a');
  EXPECT_EQ(homeX[0], 4);
  EXPECT_EQ(homeY[0], 5);
  EXPECT_EQ(homeZ[0], 6);
}

TEST_F(PanelKeysTest, MapSizeKeysStopAtTheirBounds) {
  struct Case {
    int start;
    uint8_t k;
    int after;
    bool redraw;
  } cases[] = {
      {400, '+', 400, false}, {390, '+', 400, true}, {200, '-', 200, false}, {210, '-', 200, true}};
  for (const Case& c : cases) {
    ThisScreen.mapSize = c.start;
    ThisScreen.redrawRequested = 0;
    key(c.k);
    EXPECT_EQ(ThisScreen.mapSize, c.after);
    EXPECT_EQ(ThisScreen.redrawRequested != 0, c.redraw);
  }
}

TEST_F(PanelKeysTest, HighKeyCodesAreIgnored) {
  ThisScreen.focusField = 0;
  Session.autoMoveFighters[0] = 5;
  ThisScreen.Input.lastKey = 200;
  EditPanelField();
  EXPECT_EQ(ThisScreen.Input.lastKey, 200);
  EXPECT_EQ(Session.autoMoveFighters[0], 5);
}

TEST_F(PanelKeysTest, AutoMoveNeedsAFullTarget) {
  // Two of the three digits name no sector, so the move stops before it sends or draws anything.
  copyText(Session.autoMoveTarget[0], "45");
  AutoMove();
  EXPECT_EQ(rec.frames, 0);
  EXPECT_EQ(Galaxy[123][0].fleets[1].fighters, 30);
}

TEST_F(PanelKeysTest, AutoMoveSendsTheSurplusWhereNoForeignShipsAreKnown) {
  copyText(Session.autoMoveTarget[0], "456");
  Session.autoMoveFighters[0] = 25;
  Session.autoMoveDestroyers[0] = 0;
  Galaxy[124][0].owner = 0;
  Galaxy[124][0].fleets[1].fighters = 40;
  Intel[124][0].fleets[3].fighters = 1;  // slot 2's ships are known there
  Alliance[0].partner = 4;               // slot 3 is the ally:
  Galaxy[125][0].owner = 0;
  Galaxy[125][0].fleets[1].fighters = 40;
  Intel[125][0].fleets[4].fighters = 1;  // its ships keep nobody home
  AutoMove();
  EXPECT_EQ(Galaxy[123][0].fleets[1].fighters, 25);
  EXPECT_EQ(Galaxy[123][0].fleets[1].destroyers, 0);
  EXPECT_EQ(Galaxy[124][0].fleets[1].fighters, 40);
  EXPECT_EQ(Galaxy[125][0].fleets[1].fighters, 25);
  EXPECT_EQ(rec.frames, 1);
}

// ---------------------------------------------------------------------------------------------
// Command menu

TEST_F(HandOverTest, NothingOfTheNewHumansEmpireIsDrawnBeforeTheBoxNorTakesAKeyOfTheOldTurn) {
  startTurnOf(0);
  // A window closed over the map asks for a redraw, and a key typed before the turn passed
  // is still waiting, as the tick of Bob's turn starts.
  copyText(ThisScreen.sendToLabel[1], "45");
  ThisScreen.focusField = 4;
  ThisScreen.GameMode = kModeMap;
  currentPlayer = 1;
  ThisScreen.turnStarted = 1;
  ThisScreen.redrawRequested = 1;
  ThisScreen.Input.lastKey = '6';
  log.clear();
  tick();
  ASSERT_EQ(host.messages.size(), 1u);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0], "hide0");
  EXPECT_STREQ(ThisScreen.sendToLabel[1], "45");
  // The redraw asked for comes in the next tick.
  ThisScreen.GameMode = kModeMap;
  log.clear();
  tick();
  EXPECT_FALSE(log.empty());
}

// A New or a Load replaces a game in which Bob (slot 1) had the screen last, after Ann's
// turn, and left his fields, Ann's fields and a selection behind.
class ReplacedGameTest : public HandOverTest {
 protected:
  void SetUp() override {
    HandOverTest::SetUp();
    startTurnOf(0);
    startTurnOf(1);
    host.messages.clear();
    for (int p = 0; p < kConfigurableSlots; ++p) {
      copyText(ThisScreen.sendFromLabel[p], "999");
      copyText(ThisScreen.sendToLabel[p], "888");
    }
    ThisScreen.sourceX = ThisScreen.sourceY = ThisScreen.sourceZ = 9;
    ThisScreen.targetX = ThisScreen.targetY = ThisScreen.targetZ = 8;
    ThisScreen.cursorX = ThisScreen.cursorY = ThisScreen.cursorZ = 7;
  }
  // Each slot's "Send from" names its home sector, or is empty without one; "Send to" is
  // empty; nothing is selected; the cursor is on the home of the slot whose turn it is.
  void expectFieldsOfTheNewGame() {
    for (int p = 0; p < kConfigurableSlots; ++p) {
      SCOPED_TRACE(p);
      std::string home;
      if (homeX[p] >= 0)
        home = std::to_string(homeX[p]) + std::to_string(homeY[p]) + std::to_string(homeZ[p]);
      EXPECT_EQ(std::string(ThisScreen.sendFromLabel[p]), home);
      EXPECT_STREQ(ThisScreen.sendToLabel[p], "");
    }
    EXPECT_EQ(ThisScreen.sourceX, -1);
    EXPECT_EQ(ThisScreen.targetX, 0);
    ASSERT_GE(homeX[currentPlayer], 0);
    EXPECT_EQ(ThisScreen.cursorX, homeX[currentPlayer]);
    EXPECT_EQ(ThisScreen.cursorY, homeY[currentPlayer]);
    EXPECT_EQ(ThisScreen.cursorZ, homeZ[currentPlayer]);
  }
  // Ann's turn after the New or the Load shows no box; Bob's next turn shows his.
  void expectHandOverOnlyToBob() {
    startTurnOf(0);
    EXPECT_TRUE(host.messages.empty());
    startTurnOf(1);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Bob, it is your turn.");
  }
};

TEST_F(ReplacedGameTest, ANewGameStartsWithItsOwnFieldsAndNoHandOver) {
  host.answerMessage(kIdYes);  // to "Really abort current game and start new one?"
  host.onNextDialog([](Dialog& d, ScriptedHost& h) { h.click(d, kIdOk); });
  ASSERT_TRUE(newGameCommand());
  ASSERT_EQ(currentPlayer, 0);
  ASSERT_EQ(PlayerType[0], kHumanPlayer);
  expectFieldsOfTheNewGame();
  host.messages.clear();
  // Bob joins the new game, with the fog that the dialog's defaults leave off.
  PlayerType[1] = kHumanPlayer;
  Options.unknownTeritory = 1;
  copyText(PlayerNames[0], "Ann");
  copyText(PlayerNames[2], "Bob");
  expectHandOverOnlyToBob();
}

TEST_F(ReplacedGameTest, ALoadedGameStartsWithItsOwnFieldsAndNoHandOver) {
  // Ann's turn of a game whose slots 0 and 1 have homes 123 and 456, 2 and 3 none.
  const int8_t bobsTurn = currentPlayer;
  resetGameState();
  fillSampleGame(7);
  PlayerType[0] = PlayerType[1] = kHumanPlayer;
  copyText(PlayerNames[0], "Ann");
  copyText(PlayerNames[2], "Bob");
  Options.unknownTeritory = 1;
  currentPlayer = 0;
  homeX[0] = 1, homeY[0] = 2, homeZ[0] = 3;
  homeX[1] = 4, homeY[1] = 5, homeZ[1] = 6;
  homeX[2] = homeX[3] = -1;
  TempFolder folder;
  const std::string path = folder.path("ann.gam");
  ASSERT_TRUE(writeSavedGame(path));
  currentPlayer = bobsTurn;
  Session.gameRunning = 1;
  homeX[0] = homeY[0] = homeZ[0] = 9;
  host.answerMessage(kIdYes);  // to "Really abort current game?"
  host.answerFile(path);
  ASSERT_TRUE(runCommand(kCmdLoad, currentPlayer)) << host.messages.back().text;
  ASSERT_EQ(currentPlayer, 0);
  ASSERT_EQ(host.messages.size(), 1u);
  host.messages.clear();
  expectFieldsOfTheNewGame();
  EXPECT_STREQ(ThisScreen.sendFromLabel[0], "123");
  EXPECT_STREQ(ThisScreen.sendFromLabel[2], "");
  expectHandOverOnlyToBob();
}

class CommandMenuTest : public MapScreenTest {
 protected:
  ScriptedHost host;
  std::vector<int> enabledIds(bool running) {
    std::vector<int> ids;
    host.onNextDialog([&](Dialog& d, ScriptedHost&) {
      for (int id : {kCmdNew, kCmdLoad, kCmdSave, kCmdPlanetInfos, kCmdMakeAlliance, kCmdProduction,
                     kCmdEndTurn, kCmdAbout, kCmdQuit})
        if (d.enabled(id)) ids.push_back(id);
    });
    CommandMenu menu(running, currentPlayer);
    EXPECT_EQ(menu.run(), 0);
    return ids;
  }
};

// Each key that chooses a command is shown beside that command in the menu, and the help
// names it with the command; commands without a key show their name alone.
TEST_F(CommandMenuTest, TheMenuAndTheHelpShowEachCommandsKey) {
  const std::string help = helpText();
  std::vector<std::string> shown;
  host.onNextDialog([&](Dialog& d, ScriptedHost&) {
    for (int id : {kCmdNew, kCmdLoad, kCmdSave, kCmdPlanetInfos, kCmdMakeAlliance, kCmdProduction,
                   kCmdEndTurn, kCmdAbout, kCmdQuit})
      shown.push_back(d.text(id));
  });
  CommandMenu menu(true, 0);
  menu.run();
  EXPECT_EQ(shown, (std::vector<std::string>{"New   Ctrl+N", "Load   Ctrl+O", "Save   Ctrl+S",
                                             "Planet Infos   Ctrl+P", "Make Aliance", "Production",
                                             "End Turn   Ctrl+E", "About", "Quit   Ctrl+Q"}));
  for (const Shortcut& s : kShortcuts) {
    const std::string text = commandMenuText(s.command);
    const std::string name = text.substr(0, text.find("   "));
    EXPECT_NE(help.find(std::string(s.name) + " " + name), std::string::npos) << s.name;
    EXPECT_EQ(shortcutCommand(s.key), s.command) << s.name;
  }
  for (const char* key : {"F11", "Escape", "Cancel"})
    EXPECT_NE(help.find(key), std::string::npos) << key;
}

TEST_F(CommandMenuTest, WithoutAGameOnlyNewLoadAboutQuit) {
  EXPECT_EQ(enabledIds(false), (std::vector<int>{kCmdNew, kCmdLoad, kCmdAbout, kCmdQuit}));
}

TEST_F(CommandMenuTest, SimpleRulesAndTwoSlotsDisableProductionAndAlliance) {
  // The alliance permission and a third slot are what the fixture's plain game lacks for all nine
  // commands to be available.
  allianceAllowed[0] = 1;
  PlayerType[2] = kBlade;
  std::vector<int> all = enabledIds(true);
  EXPECT_EQ(all.size(), 9u);

  // The alliance permission is still set here, so the alliance command disappears without it
  // having been withdrawn.
  Options.simpleRules = 1;
  PlayerType[2] = kNoPlayer;  // two slots in play
  std::vector<int> some = enabledIds(true);
  EXPECT_EQ(some, (std::vector<int>{kCmdNew, kCmdLoad, kCmdSave, kCmdPlanetInfos, kCmdEndTurn,
                                    kCmdAbout, kCmdQuit}));
}

TEST_F(CommandMenuTest, MenuClosesEmptyWhenItLosesTheFocus) {
  host.onNextDialog([](Dialog& d, ScriptedHost& h) {
    h.setGameWindowActive(true);
    h.fireTimer(d, 1);
  });
  CommandMenu menu(true, currentPlayer);
  EXPECT_EQ(menu.run(), 0);
}

TEST_F(CommandMenuTest, QuitAsksAndNoChangesNothing) {
  static int quits;
  quits = 0;
  quitAction = [] { ++quits; };
  host.answerMessage(kIdNo);
  runCommand(kCmdQuit, currentPlayer);
  EXPECT_EQ(quits, 0);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "Do you really want to quit the game?");
  EXPECT_EQ(host.messages[0].buttons, MessageButtons::YesNo);
  host.answerMessage(kIdYes);
  runCommand(kCmdQuit, currentPlayer);
  EXPECT_EQ(quits, 1);
}

TEST_F(CommandMenuTest, TheCloseBoxAsksAsQuitDoesWhileAGameRuns) {
  static int quits;
  quitAction = [] { ++quits; };
  struct Case {
    uint8_t running;
    int answer;  // 0: no question expected
    int quits;
  } cases[] = {{1, kIdNo, 0}, {1, kIdYes, 1}, {0, 0, 1}};
  for (const Case& c : cases) {
    quits = 0;
    host.messages.clear();
    Session.gameRunning = c.running;
    // No answer is queued for the case without a game, where the program quits at once and no box
    // may appear.
    if (c.answer) host.answerMessage(c.answer);
    closeBoxCommand();
    EXPECT_EQ(quits, c.quits) << int(c.running) << " " << c.answer;
    if (c.answer) {
      ASSERT_EQ(host.messages.size(), 1u);
      EXPECT_EQ(host.messages[0].text, "Do you really want to quit the game?");
      EXPECT_EQ(host.messages[0].buttons, MessageButtons::YesNo);
      // A hasty Enter must not end a running game, so Yes is not the default button.
      EXPECT_FALSE(host.messages[0].defaultYes);
    } else {
      EXPECT_TRUE(host.messages.empty());
    }
  }
}

TEST_F(CommandMenuTest, UnknownCommandIsNotImplemented) {
  runCommand(4711, currentPlayer);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "Not implemented yet!");
}

TEST_F(CommandMenuTest, NewGameDuringAGameAsksFirst) {
  host.answerMessage(kIdNo);
  // The result is false when the player declines, and the ships in 123 show that the running game
  // was left as it was.
  EXPECT_FALSE(newGameCommand());
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "Really abort current game and start new one?");
  EXPECT_EQ(Galaxy[123][0].fleets[1].fighters, 30);
}

// Load during a game asks first: No keeps the game and opens no chooser, Yes opens it (whose
// Cancel keeps the game too); without a game the chooser opens at once. The menu and Ctrl+O
// both pass runCommand.
TEST_F(CommandMenuTest, LoadDuringAGameAsksBeforeTheChooserOpens) {
  struct Case {
    bool running;
    int answer;  // to the question; 0 = none expected
    bool chooserShown;
  } cases[] = {{true, kIdNo, false}, {true, kIdYes, true}, {false, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.running) + " " + std::to_string(c.answer));
    host.messages.clear();
    host.fileRequests.clear();
    Session.gameRunning = c.running;
    if (c.answer) host.answerMessage(c.answer);
    EXPECT_FALSE(runCommand(kCmdLoad, currentPlayer)) << "nothing was loaded";
    if (c.answer) {
      ASSERT_EQ(host.messages.size(), 1u);
      EXPECT_EQ(host.messages[0].text, "Really abort current game?");
      EXPECT_EQ(host.messages[0].buttons, MessageButtons::YesNo);
    } else {
      EXPECT_TRUE(host.messages.empty());
    }
    EXPECT_EQ(host.fileRequests.size(), c.chooserShown ? 1u : 0u);
    EXPECT_EQ(Galaxy[123][0].fleets[1].fighters, 30) << "the game is kept";
  }
}

TEST_F(CommandMenuTest, DuringAComputerTurnTheMenuServesSlotZeroWithoutItsOrders) {
  // Slot 1 is a computer without a home: its tick plays nothing and hands the turn to slot 2.
  // The click on "Commands" in that tick opens the menu for slot 0, whose turn it is not: its
  // orders (End Turn, Make Aliance, Production) are greyed, the rest is offered.
  struct Case {
    int command;
    bool enabled;
  } cases[] = {{kCmdEndTurn, false},    {kCmdMakeAlliance, false}, {kCmdProduction, false},
               {kCmdPlanetInfos, true}, {kCmdSave, true},          {kCmdAbout, true}};
  PlayerType[2] = kBlade;  // three slots in play
  for (const Case& c : cases) {
    PlayerType[1] = kBlade;
    homeX[1] = -1;
    currentPlayer = 1;
    allianceAllowed[0] = 1;
    scriptGameRand(std::vector<int>(1000, 0));
    host.onNextDialog(
        [&](Dialog& d, ScriptedHost&) { EXPECT_EQ(d.enabled(c.command), c.enabled) << c.command; });
    clickAt(450, 285);
    EXPECT_EQ(currentPlayer, 2) << c.command;  // the computer turn's result stays
  }
}

// --- shortcut keys ---------------------------------------------------------------------------

TEST_F(CommandMenuTest, ShortcutKeysNameTheirCommandsAndNothingElse) {
  const struct {
    unsigned char key;
    int command;
  } cases[] = {{14, kCmdNew},    {15, kCmdLoad}, {19, kCmdSave},
               {5, kCmdEndTurn}, {17, kCmdQuit}, {16, kCmdPlanetInfos},
               {'n', 0},         {'N', 0},       {13, 0},  // Enter is a panel key
               {8, 0},           {9, 0},         {4, 0},
               {18, 0},  // Ctrl+D, Ctrl+R
               {'s', 0},         {'+', 0}};
  for (const auto& c : cases) EXPECT_EQ(shortcutCommand(c.key), c.command) << int(c.key);
}

TEST_F(CommandMenuTest, AShortcutKeyIsNotAPanelKey) {
  recordKey(kCtrlS);
  EXPECT_EQ(Pending.command, kCmdSave);
  EXPECT_EQ(ThisScreen.Input.lastKey, kNoKey);
  recordKey('7');  // the panel keys keep their meaning
  EXPECT_EQ(ThisScreen.Input.lastKey, '7');
  EXPECT_EQ(Pending.command, kCmdSave);
  Pending = PendingKeys{};
}

TEST_F(CommandMenuTest, ShortcutsFollowTheMenusEnableRules) {
  // Each situation: whether the menu enables a command, and whether its shortcut acts.
  struct Situation {
    const char* what;
    bool running;
    uint8_t simpleRules;
    uint8_t allianceAllowed;
    uint8_t thirdSlot;
  } situations[] = {{"no game", false, 0, 1, kBlade},
                    {"a game", true, 0, 1, kBlade},
                    {"simple rules, two slots", true, 1, 0, kNoPlayer}};
  for (const Situation& sit : situations) {
    SCOPED_TRACE(sit.what);
    Session.gameRunning = sit.running;
    Options.simpleRules = sit.simpleRules;
    allianceAllowed[0] = sit.allianceAllowed;
    PlayerType[2] = sit.thirdSlot;
    const std::vector<int> enabled = enabledIds(sit.running);
    for (int id : {kCmdNew, kCmdLoad, kCmdSave, kCmdPlanetInfos, kCmdMakeAlliance, kCmdProduction,
                   kCmdEndTurn, kCmdAbout, kCmdQuit}) {
      const bool inMenu = std::find(enabled.begin(), enabled.end(), id) != enabled.end();
      EXPECT_EQ(commandEnabled(id, sit.running, currentPlayer), inMenu) << id;
    }
  }
}

TEST_F(CommandMenuTest, CtrlSOpensTheSaveChooserOnlyDuringAGame) {
  for (bool running : {false, true}) {
    SCOPED_TRACE(running);
    // Requests add up in the host, so each pass starts from an empty list.
    host.fileRequests.clear();
    Session.gameRunning = running;
    recordKey(kCtrlS);
    // Recording the key only stores the command; the tick carries it out.
    tick();
    ASSERT_EQ(host.fileRequests.size(), running ? 1u : 0u);
    if (running) {
      EXPECT_TRUE(host.fileRequests[0].save);
      EXPECT_EQ(host.fileRequests[0].title, "Save As");
    }
  }
}

TEST_F(CommandMenuTest, CtrlOOpensTheLoadChooserWithOrWithoutAGame) {
  for (bool running : {false, true}) {
    host.fileRequests.clear();
    host.messages.clear();
    Session.gameRunning = running;
    if (running) host.answerMessage(kIdYes);  // to "Really abort current game?"
    recordKey(kCtrlO);
    tick();
    EXPECT_EQ(host.messages.size(), running ? 1u : 0u);
    ASSERT_EQ(host.fileRequests.size(), 1u) << running;
    EXPECT_FALSE(host.fileRequests[0].save);
  }
}

TEST_F(CommandMenuTest, CtrlEEndsTheTurnLikeTheMenuNotLikeThePanelButton) {
  // The panel's button needs the mouse over the map first; the command does not.
  ThisScreen.mapVisited = 0;
  recordKey(kCtrlE);
  tick();
  EXPECT_EQ(currentPlayer, 1);
  // Without a game it does nothing.
  Session.gameRunning = 0;
  currentPlayer = 0;
  recordKey(kCtrlE);
  tick();
  EXPECT_EQ(currentPlayer, 0);
}

TEST_F(CommandMenuTest, CtrlEDuringAComputerTurnEndsNoTurnOfSlotZero) {
  PlayerType[1] = kBlade;
  homeX[1] = -1;
  currentPlayer = 1;
  scriptGameRand(std::vector<int>(1000, 0));
  recordKey(kCtrlE);
  tick();
  EXPECT_EQ(currentPlayer, 2);  // the computer's turn passed to slot 2; slot 0 has no turn to end
}

TEST_F(CommandMenuTest, CtrlQAndCtrlNAskAsTheirCommandsDo) {
  static int quits;
  quits = 0;
  quitAction = [] { ++quits; };
  // One answer is queued for each box, in the order in which the boxes appear.
  host.answerMessage(kIdNo);
  recordKey(kCtrlQ);
  tick();
  host.answerMessage(kIdNo);
  recordKey(kCtrlN);
  tick();
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(host.messages[0].text, "Do you really want to quit the game?");
  EXPECT_EQ(host.messages[1].text, "Really abort current game and start new one?");
  EXPECT_EQ(quits, 0);
  EXPECT_EQ(Galaxy[123][0].fleets[1].fighters, 30);  // the game goes on
  host.answerMessage(kIdYes);
  recordKey(kCtrlQ);
  tick();
  EXPECT_EQ(quits, 1);
}

TEST_F(CommandMenuTest, AShortcutPressedDuringTheMessagesIsDropped) {
  ThisScreen.turnStarted = 1;
  recordKey(kCtrlS);
  tick();  // this tick enters the message display
  EXPECT_EQ(ThisScreen.GameMode, kModeEvents);
  ThisScreen.GameMode = kModeMap;
  tick();
  EXPECT_TRUE(host.fileRequests.empty());
}

TEST_F(CommandMenuTest, ArrowsStayWithinTheirBoundsAndStillRedraw) {
  struct Case {
    int x, y;
    int32_t* level;
    int start, after;
  } cases[] = {
      {105, 445, &ThisScreen.viewLevel[0], 10, 10}, {105, 445, &ThisScreen.viewLevel[0], 9, 10},
      {105, 445, &ThisScreen.viewLevel[0], 3, 4},   {105, 465, &ThisScreen.viewLevel[0], 0, 0},
      {325, 445, &ThisScreen.zoomLevel[0], 3, 3},   {325, 445, &ThisScreen.zoomLevel[0], 2, 3},
      {325, 465, &ThisScreen.zoomLevel[0], 1, 0}};
  for (const Case& c : cases) {
    *c.level = c.start;
    const int before = rec.frames;
    mouseAt(c.x, c.y);
    sidePanelClick(currentPlayer);
    EXPECT_EQ(*c.level, c.after);
    EXPECT_EQ(rec.frames, before + 1);
  }
}

TEST_F(CommandMenuTest, RotationArrowsFollowTheRoll) {
  struct Case {
    int x, y;
    float roll;
    int command;
  } cases[] = {{235, 445, 0.0f, 1},   {235, 445, 90.0f, 2}, {235, 465, 180.0f, 1},
               {225, 455, 270.0f, 3}, {245, 455, 0.0f, 2},  {245, 455, 45.0f, 0}};
  for (const Case& c : cases) {
    ThisScreen.rotateCommand = 0;
    ThisScreen.roll[0] = c.roll;
    mouseAt(c.x, c.y);
    sidePanelClick(currentPlayer);
    EXPECT_EQ(ThisScreen.rotateCommand, c.command) << c.x << "," << c.y << " roll " << c.roll;
  }
}

}  // namespace

namespace {

TEST_F(CommandMenuTest, ArrowKeysTurnTheCubeAsTheRotationArrowsDo) {
  // The same turns as the arrows on the panel at the same roll.
  struct Case {
    int key;
    float roll;
    int command;
  } cases[] = {{kKeyUp, 0.0f, 1},     {kKeyUp, 90.0f, 2},   {kKeyDown, 180.0f, 1},
               {kKeyLeft, 270.0f, 3}, {kKeyRight, 0.0f, 2}, {kKeyRight, 45.0f, 0}};
  for (const Case& c : cases) {
    ThisScreen.rotateCommand = 0;
    ThisScreen.roll[0] = c.roll;
    recordCameraKey(c.key);
    applyCameraKey(currentPlayer);
    EXPECT_EQ(ThisScreen.rotateCommand, c.command) << c.key << " roll " << c.roll;
  }
}

TEST_F(CommandMenuTest, PageUpAndPageDownChangeTheViewLevelWithinItsBounds) {
  struct Case {
    int key;
    int start, after;
  } cases[] = {
      {kKeyPageUp, 9, 10}, {kKeyPageUp, 10, 10}, {kKeyPageDown, 3, 2}, {kKeyPageDown, 0, 0}};
  for (const Case& c : cases) {
    ThisScreen.viewLevel[0] = c.start;
    recordCameraKey(c.key);
    applyCameraKey(currentPlayer);
    EXPECT_EQ(ThisScreen.viewLevel[0], c.after) << c.key << " from " << c.start;
  }
  // A key is taken once; a key that is not the camera's is not kept.
  ThisScreen.viewLevel[0] = 5;
  recordCameraKey(kKeyPageUp);
  applyCameraKey(currentPlayer);
  applyCameraKey(currentPlayer);
  recordCameraKey(kKeyF1);
  applyCameraKey(currentPlayer);
  EXPECT_EQ(ThisScreen.viewLevel[0], 6);
}

TEST_F(CommandMenuTest, TheMapScreenTakesACameraKeyInAFrame) {
  ThisScreen.viewLevel[0] = 4;
  recordCameraKey(kKeyPageDown);
  tick();
  EXPECT_EQ(ThisScreen.viewLevel[0], 3);
}

}  // namespace

namespace {

// A turn by keys alone, with the pointer resting over the map on another planet.
TEST_F(MapScreenTest, KeysChooseSourceAndTargetAndOpenSendFleetWithoutTheMouse) {
  Intel[123][0].hasPlanet = 1;
  Intel[123][0].owner = 0;
  Intel[456][0].hasPlanet = 1;
  Intel[456][0].owner = 1;
  Intel[789][0].hasPlanet = 1;
  Intel[789][0].owner = 1;
  mouseAt(200, 200);
  pickColour(0.7f, 0.8f, 0.9f);  // the pointer is over 789
  tick();
  ASSERT_EQ(ThisScreen.cursorX, 7);
  auto key = [&](unsigned char k) {
    recordKey(k);
    tick();
  };
  key(kKeyNextOwn);
  EXPECT_EQ(sectorNumber(ThisScreen.cursorX, ThisScreen.cursorY, ThisScreen.cursorZ), 123);
  tick();  // the pointer rests: the cursor stays where the key put it
  EXPECT_EQ(ThisScreen.cursorX, 1);
  key(kKeyActOnCursor);
  EXPECT_EQ(ThisScreen.sourceX, 1);
  EXPECT_EQ(ThisScreen.sourceZ, 3);
  key(kKeyNextSector);
  EXPECT_EQ(sectorNumber(ThisScreen.cursorX, ThisScreen.cursorY, ThisScreen.cursorZ), 456);
  key(kKeyActOnCursor);
  EXPECT_EQ(ThisScreen.GameMode, kModeSendFleet);
  EXPECT_EQ(ThisScreen.targetX, 4);
  EXPECT_EQ(ThisScreen.targetZ, 6);
  EXPECT_STREQ(SendFleet.toName, "Stone");
  EXPECT_EQ(SendFleet.fightersAvailable, 30);

  // Back on the map, the pointer's move takes the cursor again.
  ThisScreen.GameMode = kModeMap;
  mouseAt(201, 200);
  tick();
  EXPECT_EQ(ThisScreen.cursorX, 7);
}

TEST_F(MapScreenTest, MapKeysDoNothingWithoutAGameOrOutsideAHumansTurn) {
  Intel[123][0].hasPlanet = 1;
  Intel[123][0].owner = 0;
  Session.gameRunning = 0;
  recordKey(kKeyNextOwn);
  tick();
  EXPECT_EQ(ThisScreen.cursorX, 0);
  recordKey(kKeyActOnCursor);
  tick();
  EXPECT_EQ(ThisScreen.sourceX, -1);
}

// The alerts of a turn come after the turn's start and before its messages.
class TurnAlertsScreenTest : public MapScreenTest {
 protected:
  void SetUp() override {
    MapScreenTest::SetUp();
    clearBattleLog();
    roundNumber = 5;
    BattleRecord lost;
    lost.round = 5;
    lost.sector = 456;
    lost.fogged = 0;
    lost.before.hasPlanet = 1;
    copyText(lost.before.name, "Stone");
    lost.before.owner = 0;
    lost.after = lost.before;
    lost.after.owner = 1;
    GameBattles.records.push_back(lost);
    mapScreenOps().beginHumanTurn = [](int) {};
    setAlertsAtTurnStart(true);
  }
  void TearDown() override {
    clearBattleLog();
    setAlertsAtTurnStart(true);
    MapScreenTest::TearDown();
  }
};

TEST_F(TurnAlertsScreenTest, ALinePickedSelectsItsSectorBeforeTheMessagesShow) {
  ScriptedHost host;
  host.onNextDialog([&](Dialog& d, ScriptedHost& h) {
    ASSERT_EQ(d.rowCount(AlertsDialog::kListId), 1);
    EXPECT_EQ(d.cell(AlertsDialog::kListId, 0, 0), "4 5 6");
    EXPECT_EQ(d.cell(AlertsDialog::kListId, 0, 2), "Stone was taken by Bob.");
    EXPECT_EQ(ThisScreen.GameMode, kModeMap);  // the messages wait
    h.activateRow(d, AlertsDialog::kListId, 0);
  });
  copyText(PlayerNames[2], "Bob");
  ThisScreen.turnStarted = 1;
  tick();
  EXPECT_EQ(host.dialogsRun, std::vector<std::string>{"Alerts"});
  EXPECT_EQ(ThisScreen.GameMode, kModeEvents);
  // Not the player's planet any more: it is the target.
  EXPECT_EQ(ThisScreen.targetX, 4);
  EXPECT_STREQ(ThisScreen.sendToLabel[0], "456");
  EXPECT_EQ(ThisScreen.cursorY, 5);
}

TEST_F(TurnAlertsScreenTest, SwitchedOffOrWithNothingToTellNoListShows) {
  ScriptedHost host;
  host.onNextDialog([&](Dialog& d, ScriptedHost& h) {
    EXPECT_TRUE(d.checked(AlertsDialog::kShowAtStartId));
    h.click(d, AlertsDialog::kShowAtStartId);  // switched off from the list itself
    h.click(d, kIdOk);
  });
  ThisScreen.turnStarted = 1;
  tick();
  EXPECT_FALSE(alertsAtTurnStart());
  ThisScreen.GameMode = kModeMap;
  ThisScreen.turnStarted = 1;
  tick();
  EXPECT_EQ(host.dialogsRun.size(), 1u);

  // On again, but the next round brought nothing.
  setAlertsAtTurnStart(true);
  roundNumber = 6;
  ThisScreen.GameMode = kModeMap;
  ThisScreen.turnStarted = 1;
  tick();
  EXPECT_EQ(host.dialogsRun.size(), 1u);
  EXPECT_EQ(ThisScreen.GameMode, kModeEvents);
}

}  // namespace
