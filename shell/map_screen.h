// The map screen: the frame handler of GameMode 5. It decides whose turn it is and what this
// tick does: a computer's whole turn, an empty slot skipped, the messages at the start of a
// turn, the highscores after a game, or a human's input turned into actions.
#pragma once

// The drawing the map screen asks for. The defaults call the renderer; tests replace them to
// run frames without a window.
struct MapScreenOps {
  void (*setUpRenderResources)();
  void (*drawFrame)();      // a whole frame: DrawFrame decides which layers it draws
  void (*drawSpinFrame)();  // one frame of a running quarter turn
  void (*drawPickingScene)();
  void (*readPickPixel)(int column, int row, float rgb[3]);
  // The running quarter turn moves on by the frame time; true while it still runs (the map
  // was drawn), false once it has ended (the angles are back at 0).
  bool (*stepSpin)();
  // rotateCommand becomes the new camera: redraw, command cleared, roll within [0, 360).
  void (*applyRotateCommand)();
  void (*startSpin)();  // a quarter turn starts for rotateCommand
  // A human's turn begins (slot): before its map and messages show.
  void (*beginHumanTurn)(int slot);
};
MapScreenOps& mapScreenOps();
// Restores the renderer's operations.
void resetMapScreenOps();

// One tick of GameMode 5.
void mapScreenFrame();

// A "full redraw": draws the frame unless it was drawn once already during this computer turn
// (then only when redrawRequested asks for the static layer, or when no human plays at all),
// with the "Send from" text of the selected source in step and, without a game, the title
// logo a step further.
void drawScreen();

// Draws the window again after a dialog has gone, whose picture would otherwise stay in it:
// also when this tick has drawn already, and only once the render resources exist. The
// picking image shares the back buffer, so it is drawn anew at the next pick.
void repaintAfterDialog();

// Map screen regions (virtual 640 x 480 units, bounds inclusive).
struct ScreenBox {
  int x0, x1, y0, y1;
  bool contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};
constexpr ScreenBox kMapArea{20, 420, 20, 420};
constexpr ScreenBox kCommandsHumanBox{448, 498, 280, 292};
constexpr ScreenBox kCommandsBox{448, 508, 280, 292};
constexpr ScreenBox kEndTurnBox{548, 598, 280, 292};
constexpr ScreenBox kDoItBox{560, 610, 440, 450};
constexpr ScreenBox kTextFieldBoxes[5] = {{430, 450, 430, 440},
                                          {430, 450, 450, 460},
                                          {570, 600, 410, 420},
                                          {490, 510, 310, 320},
                                          {490, 510, 330, 340}};
constexpr ScreenBox kDisplayFleetsBox{480, 490, 350, 360};
constexpr ScreenBox kDisplayPlanetsBox{480, 490, 370, 380};
// Camera arrows of the panel.
constexpr ScreenBox kViewUp{100, 110, 440, 450};
constexpr ScreenBox kViewDown{100, 110, 460, 470};
constexpr ScreenBox kZoomUp{320, 330, 440, 450};
constexpr ScreenBox kZoomDown{320, 330, 460, 470};
constexpr ScreenBox kRotateUp{230, 240, 440, 450};
constexpr ScreenBox kRotateDown{230, 240, 460, 470};
constexpr ScreenBox kRotateLeft{220, 230, 450, 460};
constexpr ScreenBox kRotateRight{240, 250, 450, 460};

// True when the mouse is inside `box`.
bool mouseIn(const ScreenBox& box);

// Opens the send-fleet screen for a fleet from the selected source to (tx, ty, tz): the next
// tick runs GameMode 7 with the request filled from the current player's view.
void openSendFleet(int tx, int ty, int tz);

// The camera steps of a tick. applyRotateCommand: rotateCommand becomes the camera of the
// shown slot (new yaw, pitch, roll and orientation from the tables), the frame is redrawn,
// the command cleared and roll brought into [0, 360). startSpin: the quarter-turn animation
// starts (one spin angle set to +4.5 or -4.5 degrees); nothing for a command outside 1..4.
// stepSpin: a running quarter turn moves on by the frame time and draws the map; true while
// it runs; once it completes the angles are 0 and it returns false.
void applyRotateCommand();
void startSpin();
bool stepSpin();

// The title logo's size step before each frame (integer arithmetic on logoSize, logoHold,
// logoGrowing); with a software renderer it stands at 200.
void advanceLogo();
