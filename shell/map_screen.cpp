#include "shell/map_screen.h"

#include "ai/computer_turn.h"
#include "dialogs/highscores.h"
#include "dialogs/send_fleet_dialog.h"
#include "render/camera.h"
#include "render/frame.h"
#include "render/pick_read.h"
#include "render/picking.h"
#include "rules/commands.h"
#include "rules/event_queue.h"
#include "shell/command_menu.h"
#include "shell/map_keys.h"
#include "shell/mode_loop.h"
#include "shell/panel_controls.h"
#include "shell/screen.h"
#include "shell/tooltips.h"
#include "shell/turn_start.h"
#include "shell/war_room_keys.h"
#include "state/game_state.h"
#include "state/queries.h"
#include "toolkit/dialog.h"

namespace {

MapScreenOps ops;

// Draws the frame at once (ThisScreen.fullRedraw, by contrast, asks the next frame to draw all).
void drawFrameNow() {
  drawScreen();
}

// Starts the message display of a new turn; the next ticks run GameMode 4.
void enterMessageMode() {
  ThisScreen.fullRedraw = 1;
  enterMode(kModeEvents);
  ThisScreen.turnStarted = 0;
}

// The command of a shortcut key pressed since the last tick (0 = none); taken only once.
int takePendingCommand() {
  const int command = Pending.command;
  Pending.command = 0;
  return command;
}

bool anyButtonPressed() {
  return ThisScreen.commandsPressed || ThisScreen.autoMovePressed || ThisScreen.endTurnPressed;
}

void releaseButtons() {
  ThisScreen.commandsPressed = 0;
  ThisScreen.autoMovePressed = 0;
  ThisScreen.endTurnPressed = 0;
  drawFrameNow();
  MarkPickingImageStale();
}

// A computer's whole turn in one tick.
void computerSlotFrame(bool humans) {
  computerTurn();
  if (!humans && Session.gameRunning) {
    // Without humans every computer turn is shown, not only the first of a round.
    ThisScreen.drawnOnce = 0;
    drawFrameNow();
  }
  if (Session.gameRunning) endTurnAndFollow(currentPlayer);

  // The menu serves slot 0 meanwhile: it may save, load, start or leave a game and show what
  // slot 0 knows; orders wait for a slot's own turn.
  constexpr int kMenuSlot = 0;
  if (ThisScreen.Input.leftDown && mouseIn(kCommandsBox) && !ThisScreen.commandsPressed) {
    ThisScreen.commandsPressed = 1;
    drawFrameNow();
  }
  if (!ThisScreen.Input.leftDown && anyButtonPressed()) releaseButtons();
  if (ThisScreen.Input.leftClicked)
    sidePanelClick(kMenuSlot);
  else if (Pending.command)
    runShortcut(takePendingCommand(), kMenuSlot);
}

// The send-fleet screen has returned: launch what the player chose.
void launchPendingFleet() {
  if (!SendFleet.pending) return;
  const ScreenRecord& s = ThisScreen;
  if (SendFleet.fightersToSend > 0 || SendFleet.destroyersToSend > 0) {
    const LaunchFleet order{sectorNumber(s.sourceX, s.sourceY, s.sourceZ),
                            sectorNumber(s.targetX, s.targetY, s.targetZ), SendFleet.fightersToSend,
                            SendFleet.destroyersToSend};
    const CommandResult result = applyCommand(currentPlayer, order);
    if (result.refused) messageBox(result.reason, "Send Fleet");
  }
  SendFleet.fightersToSend = 0;
  SendFleet.destroyersToSend = 0;
  SendFleet.pending = 0;
  // After Cancel the source stays selected for another target.
  if (SendFleet.cancelled) {
    SendFleet.cancelled = 0;
    return;
  }
  ThisScreen.sourceX = -1;
  ThisScreen.cursorX = ThisScreen.cursorY = ThisScreen.cursorZ = 0;
}

// A running quarter turn: true when this frame only animated the map.
bool animateSpin() {
  const float* spin = ThisScreen.spin;
  if (spin[0] + spin[1] + spin[2] == 0.0f) return false;
  MarkPickingImageStale();
  return ops.stepSpin();
}

void buttonHighlights(bool running) {
  if (ThisScreen.Input.leftDown) {
    if (running && mouseIn(kDoItBox) && !ThisScreen.autoMovePressed) {
      ThisScreen.autoMovePressed = 1;
      MarkPickingImageStale();
      drawFrameNow();
    }
    if (mouseIn(kCommandsHumanBox) && !ThisScreen.commandsPressed) {
      ThisScreen.commandsPressed = 1;
      drawFrameNow();
    }
    if (running && mouseIn(kEndTurnBox) && !ThisScreen.endTurnPressed) {
      ThisScreen.endTurnPressed = 1;
      drawFrameNow();
    }
  } else if (anyButtonPressed()) {
    releaseButtons();
  }
}

// Clicks on the panel. Returns true when the frame ends here.
bool panelClicks(bool running) {
  if (!ThisScreen.Input.leftClicked) return false;
  if (running) {
    for (int k = 0; k < 5; ++k) {
      if (mouseIn(kTextFieldBoxes[k])) {
        ThisScreen.focusField = k;
        drawFrameNow();
        MarkPickingImageStale();
        return false;
      }
    }
    if (mouseIn(kDoItBox)) {
      AutoMove();
      ThisScreen.autoMovePressed = 0;
      ThisScreen.mapVisited = 1;
      return false;
    }
    const int p = sessionSlot();
    if (mouseIn(kDisplayFleetsBox) || mouseIn(kDisplayPlanetsBox)) {
      uint8_t& flag =
          mouseIn(kDisplayFleetsBox) ? ThisScreen.showFleets[p] : ThisScreen.showPlanets[p];
      flag = !flag;
      drawFrameNow();
      MarkPickingImageStale();
      return false;
    }
    if (mouseIn(kEndTurnBox)) {
      ThisScreen.endTurnPressed = 0;
      ThisScreen.fullRedraw = 1;
      MarkPickingImageStale();
      if (ThisScreen.mapVisited) endTurnAndFollow(currentPlayer);
      return true;
    }
  }
  sidePanelClick(currentPlayer);
  return false;
}

// A click on the map's sector (x, y, z): the first one is the source, the source again drops
// it, another opens Send Fleet towards it.
void clickSector(int x, int y, int z) {
  if (ThisScreen.sourceX == -1) {
    ThisScreen.sourceX = x;
    ThisScreen.sourceY = y;
    ThisScreen.sourceZ = z;
    drawFrameNow();
    MarkPickingImageStale();
  } else if (x == ThisScreen.sourceX && y == ThisScreen.sourceY && z == ThisScreen.sourceZ) {
    ThisScreen.sourceX = -1;
    drawFrameNow();
  } else {
    openSendFleet(x, y, z);
  }
}

void moveCursor(int x, int y, int z) {
  if (x == ThisScreen.cursorX && y == ThisScreen.cursorY && z == ThisScreen.cursorZ) return;
  ThisScreen.cursorX = x;
  ThisScreen.cursorY = y;
  ThisScreen.cursorZ = z;
  MarkPickingImageStale();
  drawFrameNow();
}

void pickUnderMouse() {
  if (!mouseIn(kMapArea)) return;
  if (PickingImageStale()) {
    ops.drawPickingScene();
    MarkPickingImageFresh();
  }
  ThisScreen.mapVisited = 1;
  float rgb[3] = {1.0f, 1.0f, 1.0f};
  ops.readPickPixel(windowWidth * ThisScreen.Input.mouseX / 640,
                    windowHeight * (480 - ThisScreen.Input.mouseY) / 480, rgb);
  const PickedDigits picked = decodePick(rgb[0], rgb[1], rgb[2], ThisScreen.cursorX,
                                         ThisScreen.cursorY, ThisScreen.cursorZ);
  // A cursor put by a key stays while the pointer rests where it was.
  if (cursorHeld(ThisScreen.Input.mouseX, ThisScreen.Input.mouseY,
                 ThisScreen.Input.leftClicked != 0))
    return;
  const int x = picked.x, y = picked.y, z = picked.z;

  if (ThisScreen.Input.leftClicked) clickSector(x, y, z);
  moveCursor(x, y, z);
}

// A key of the map: the cursor moves to another sector, or the sector under it is clicked.
void applyMapKey(unsigned char key, int p) {
  if (key == 0) return;
  if (key == kKeyActOnCursor) {
    clickSector(ThisScreen.cursorX, ThisScreen.cursorY, ThisScreen.cursorZ);
    return;
  }
  const int from = sectorNumber(ThisScreen.cursorX, ThisScreen.cursorY, ThisScreen.cursorZ);
  const int to = cursorTarget(key, p, from);
  moveCursor(sectorX(to), sectorY(to), sectorZ(to));
  holdCursorForPointerAt(ThisScreen.Input.mouseX, ThisScreen.Input.mouseY);
}

}  // namespace

MapScreenOps& mapScreenOps() {
  if (!ops.drawFrame) resetMapScreenOps();
  return ops;
}

void resetMapScreenOps() {
  ops.setUpRenderResources = setUpScreenResources;
  ops.drawFrame = DrawFrame;
  ops.drawPickingScene = DrawPickingScene;
  ops.readPickPixel = ReadPickPixel;
  ops.drawSpinFrame = DrawSpinFrame;
  ops.stepSpin = stepSpin;
  ops.applyRotateCommand = applyRotateCommand;
  ops.startSpin = startSpin;
  ops.beginHumanTurn = beginHumanTurn;
}

bool mouseIn(const ScreenBox& box) {
  return box.contains(ThisScreen.Input.mouseX, ThisScreen.Input.mouseY);
}

void openSendFleet(int tx, int ty, int tz) {
  ThisScreen.targetX = tx;
  ThisScreen.targetY = ty;
  ThisScreen.targetZ = tz;
  enterMode(kModeSendFleet);
  ThisScreen.fullRedraw = 1;
  MarkPickingImageStale();
  const int p = isPlayerSlot(currentPlayer) ? currentPlayer : 0;
  const int from = sectorNumber(ThisScreen.sourceX, ThisScreen.sourceY, ThisScreen.sourceZ);
  const int to = sectorNumber(tx, ty, tz);
  copyText(SendFleet.fromName, Intel[from][p].name);
  copyText(SendFleet.toName, Intel[to][p].name);
  SendFleet.fightersToSend = 0;
  SendFleet.destroyersToSend = 0;
  SendFleet.pending = 0;
  SendFleet.cancelled = 0;
  const Fleet& own = Galaxy[from][0].fleets[p + 1];
  SendFleet.fightersAvailable = own.fighters;
  SendFleet.destroyersAvailable = own.destroyers;
  SendFleet.sourceX = ThisScreen.sourceX;
  SendFleet.sourceY = ThisScreen.sourceY;
  SendFleet.sourceZ = ThisScreen.sourceZ;
  SendFleet.targetX = tx;
  SendFleet.targetY = ty;
  SendFleet.targetZ = tz;
  drawFrameNow();
}

void drawScreen() {
  mapScreenOps();
  GameSession& s = Session;
  // During a computer turn the screen is drawn once, unless the static layer is asked for;
  // with no human at all every computer turn is shown.
  if (ThisScreen.drawnOnce && !ThisScreen.redrawRequested && anyHumanSlot()) return;
  ThisScreen.drawnOnce = 1;
  labelSelectedSource(sessionSlot());
  // Without a game the map shows the title logo, a step further at every frame.
  if (!s.gameRunning) advanceLogo();
  ops.drawFrame();
}

void repaintAfterDialog() {
  if (!ThisScreen.resourcesReady) return;
  ThisScreen.drawnOnce = 0;  // a frame draws once during a computer turn
  drawScreen();
  MarkPickingImageStale();
}

void applyRotateCommand() {
  if (ThisScreen.rotateCommand == 0) return;
  const int slot = sessionSlot();
  CameraPose pose{ThisScreen.yaw[slot], ThisScreen.pitch[slot], ThisScreen.roll[slot],
                  ThisScreen.orientation[slot]};
  pose = rotatedPose(pose, ThisScreen.rotateCommand);
  ThisScreen.yaw[slot] = pose.yaw;
  ThisScreen.pitch[slot] = pose.pitch;
  ThisScreen.roll[slot] = pose.roll;
  ThisScreen.orientation[slot] = pose.orientation;
  drawScreen();
  ThisScreen.rotateCommand = 0;
  ThisScreen.roll[slot] = normalisedRoll(ThisScreen.roll[slot]);
}

void startSpin() {
  int angle = 0, direction = 0;
  if (spinNudge(ThisScreen.rotateCommand, ThisScreen.orientation[sessionSlot()], &angle,
                &direction))
    ThisScreen.spin[angle] = static_cast<float>(direction) * kSpinStartDegrees;
}

bool stepSpin() {
  float* spin = ThisScreen.spin;
  if (spin[0] + spin[1] + spin[2] == 0.0f) return false;
  for (int i = 0; i < 3; ++i) spin[i] = advancedSpinAngle(spin[i], frameTime);
  bool turning = true;
  for (int i = 0; i < 3; ++i) turning = turning && spin[i] > -90.0f && spin[i] < 90.0f;
  if (turning) {
    if (!Session.gameRunning) advanceLogo();
    mapScreenOps().drawSpinFrame();
    return true;
  }
  spin[0] = spin[1] = spin[2] = 0.0f;
  return false;
}

void advanceLogo() {
  if (softwareRenderer) {
    ThisScreen.logoSize = 200;
  } else if (ThisScreen.logoGrowing) {
    if (ThisScreen.logoSize >= 300) {
      ThisScreen.logoHold += 1;
      if (ThisScreen.logoHold > 100) ThisScreen.logoGrowing = 0;
    } else {
      ThisScreen.logoSize += (5 * frameTime) / 50;
      if (ThisScreen.logoSize > 300) ThisScreen.logoSize = 300;
      ThisScreen.logoHold = 0;
    }
  } else {
    ThisScreen.logoSize += (-5 * frameTime) / 50;
    if (ThisScreen.logoSize < 1) {
      ThisScreen.logoSize = 1;
      ThisScreen.logoGrowing = 1;
    }
  }
}

void mapScreenFrame() {
  mapScreenOps();
  GameSession& s = Session;
  const bool running = s.gameRunning != 0;
  const int type =
      isPlayerSlot(currentPlayer) ? PlayerType[currentPlayer] : static_cast<int>(kNoPlayer);

  if (!running || type == kHumanPlayer) ThisScreen.drawnOnce = 0;
  if (!ThisScreen.resourcesReady) {
    ops.setUpRenderResources();
    ThisScreen.resourcesReady = 1;
    drawFrameNow();
  }
  // A turn that starts comes before any frame and key of this tick: a hand-over hides the map
  // before anything of the new human's empire is drawn, and a key typed meanwhile reaches no
  // field of the new turn. A redraw asked for waits for the next tick.
  if (ThisScreen.turnStarted && eventsDueForCurrentTurn()) {
    const bool humanTurn = running && type == kHumanPlayer;
    if (humanTurn) ops.beginHumanTurn(currentPlayer);
    drawFrameNow();
    // What needs the player comes before the round's messages.
    if (humanTurn) showTurnAlerts(localPlayer());
    enterMessageMode();
    return;
  }
  if (ThisScreen.redrawRequested) {
    drawFrameNow();
    ThisScreen.fullRedraw = 1;
    ThisScreen.redrawRequested = 0;
  }
  EditPanelField();
  const bool humans = anyHumanSlot();
  if (!running && !softwareRenderer) drawFrameNow();

  showHighscoresAfterGame();
  // F1, F2, F3: the added windows; they change nothing, so the frame goes on as before.
  if (openRequestedWindow()) drawFrameNow();

  // Without a game only the command menu and the camera arrows answer the mouse.
  if (running) {
    if (type > kHumanPlayer) {
      computerSlotFrame(humans);
      return;
    }
    if (type == kNoPlayer) {
      ThisScreen.fullRedraw = 1;
      endTurnAndFollow(currentPlayer);
      return;
    }
  }

  if (ThisScreen.fullRedraw) {
    drawFrameNow();
    ThisScreen.fullRedraw = 0;
  }
  if (ThisScreen.turnStarted) {
    enterMessageMode();
    return;
  }
  launchPendingFleet();
  if (animateSpin()) return;
  if (ThisScreen.rotateCommand >= 1 && ThisScreen.rotateCommand <= 4) ops.applyRotateCommand();
  if (ThisScreen.Input.leftClicked || ThisScreen.Input.leftDown)
    resetTooltip();
  else
    updateTooltip(frameTime);
  buttonHighlights(running);
  if (panelClicks(running)) return;
  runShortcut(takePendingCommand(), currentPlayer);
  applyCameraKey(sessionSlot());
  if (running) applyMapKey(Pending.map, currentPlayer);
  Pending.map = 0;
  if (ThisScreen.rotateCommand >= 1 && ThisScreen.rotateCommand <= 4) ops.startSpin();
  if (running) {
    pickUnderMouse();
    updateFleetHover();
  }
}
