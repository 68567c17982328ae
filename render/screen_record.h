// The screen's own record: how this screen shows the game (camera, cursor, selections, title
// logo, panel texts, redraw flags), which mode its tick runs, the input the window heard and
// the GL names it draws with, apart from the game's tables. The shell owns the one record of the
// program and changes it in its tick; the renderer draws from the record it was shown (ShowScreen)
// and never writes it.
#pragma once

#include <cstdint>

#include "render/tga.h"
#include "state/game_state.h"

// The GL names of the render resources, made once by SetUpRenderResources.
struct RenderNames {
  int32_t listBase;      // 12 display lists of the scene and the panel
  int32_t fontListBase;  // kFontListCount display lists of the outline font (render/text.h)
  void* sphere;          // the GLU quadric for planets, owned by the renderer
  TextureImage textures[kTextureEntries];
};

// Mouse and keys as the window callbacks left them for the next tick.
struct InputState {
  int32_t mouseX;       // 0..639 virtual units
  int32_t mouseY;       // 0..479 virtual units, y downward
  uint8_t leftClicked;  // left button released since the last tick
  uint8_t leftDown;     // left button held
  uint8_t lastKey;      // character of the last key press, 255 = none
};
constexpr uint8_t kNoKey = 255;

// The modes of the tick: the message walk, the map screen, the send-fleet dialog; any other
// value ends the program.
constexpr int32_t kModeEvents = 4;
constexpr int32_t kModeMap = 5;
constexpr int32_t kModeSendFleet = 7;

// Camera and panel settings per slot 0..3 (the aliens and robots use slot 0's: sessionSlot()).
struct ScreenRecord {
  int32_t zoomLevel[kConfigurableSlots];
  int32_t viewLevel[kConfigurableSlots];
  float yaw[kConfigurableSlots];
  float pitch[kConfigurableSlots];
  float roll[kConfigurableSlots];
  float spin[3];  // running quarter turn about y, x and z
  int32_t orientation[kConfigurableSlots];
  int32_t rotateCommand;
  int32_t cursorX, cursorY, cursorZ;
  int32_t sourceX, sourceY, sourceZ;  // sourceX -1 = no source
  int32_t targetX, targetY, targetZ;
  uint8_t showPlanets[kConfigurableSlots];
  uint8_t showFleets[kConfigurableSlots];
  uint8_t resourcesReady;
  uint8_t fullRedraw;
  uint8_t mapVisited;
  uint8_t turnStarted;
  uint8_t drawnOnce;
  int32_t mapSize;  // side of the map viewport in virtual pixels, 200..400
  int32_t logoSize;
  int32_t logoHold;
  uint8_t logoGrowing;
  char sendFromLabel[kConfigurableSlots][4];
  char sendToLabel[kConfigurableSlots][4];
  int32_t focusField;  // 0..4
  uint8_t commandsPressed;
  uint8_t autoMovePressed;
  uint8_t endTurnPressed;
  uint8_t colourSafePalette;   // the map's colours from the colour-vision-safe palette
  uint8_t legendShown;         // the legend of the owners' colours is drawn
  char tooltip[200];           // the text shown beside the pointer, "" for none
  int32_t tooltipX, tooltipY;  // where the pointer rests (virtual 640 x 480, y downward)
  int32_t hoveredFleetLine;    // the fleet arrow of the last frame under the pointer, -1 none
  int32_t GameMode;            // the mode the next tick runs
  int32_t returnMode;          // the mode a message walk or the send-fleet dialog returns to
  uint8_t redrawRequested;     // the next frame draws the static layer too
  InputState Input;
  RenderNames gl;
};

// The start-up values: the start view of every slot's camera, both display check boxes on,
// no text typed, mapSize 400, the standard palette with its legend shown, a whole frame asked
// for, the map screen's mode (5, returning to 5), no input heard, no render resources yet.
void resetScreenRecord(ScreenRecord& screen);

// The record the renderer draws from from now on (the shell's, or a test's).
void ShowScreen(const ScreenRecord& screen);
// The record shown; a record at its start-up values until ShowScreen is called.
const ScreenRecord& ShownScreen();
