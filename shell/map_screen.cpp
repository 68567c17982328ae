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
#include "shell/mode_loop.h"
#include "shell/panel_controls.h"
#include "shell/turn_start.h"
#include "shell/war_room_keys.h"
#include "state/game_state.h"
#include "state/queries.h"
#include "toolkit/dialog.h"

namespace {

MapScreenOps ops;

// Draws the frame at once (Session.fullRedraw, by contrast, asks the next frame to draw all).
void drawFrameNow() {
  drawScreen();
}

// Starts the message display of a new turn; the next ticks run GameMode 4.
void enterMessageMode() {
  Session.fullRedraw = 1;
  returnMode = GameMode;
  GameMode = kModeEvents;
  Session.turnStarted = 0;
}

// The command of a shortcut key pressed since the last tick (0 = none); taken only once.
int takePendingCommand() {
  const int command = Pending.command;
  Pending.command = 0;
  return command;
}

bool anyButtonPressed() {
  return Session.commandsPressed || Session.autoMovePressed || Session.endTurnPressed;
}

void releaseButtons() {
  Session.commandsPressed = 0;
  Session.autoMovePressed = 0;
  Session.endTurnPressed = 0;
  drawFrameNow();
  MarkPickingImageStale();
}

// A computer's whole turn in one tick.
void computerSlotFrame(bool humans) {
  computerTurn();
  if (!humans && Session.gameRunning) {
    // Without humans every computer turn is shown, not only the first of a round.
    Session.drawnOnce = 0;
    drawFrameNow();
  }
  if (Session.gameRunning) applyCommand(currentPlayer, EndTurn{});

  // The menu serves slot 0 meanwhile: it may save, load, start or leave a game and show what
  // slot 0 knows; orders wait for a slot's own turn.
  constexpr int kMenuSlot = 0;
  if (Input.leftDown && mouseIn(kCommandsBox) && !Session.commandsPressed) {
    Session.commandsPressed = 1;
    drawFrameNow();
  }
  if (!Input.leftDown && anyButtonPressed()) releaseButtons();
  if (Input.leftClicked)
    sidePanelClick(kMenuSlot);
  else if (Pending.command)
    runShortcut(takePendingCommand(), kMenuSlot);
}

// The send-fleet screen has returned: launch what the player chose.
void launchPendingFleet() {
  if (!SendFleet.pending) return;
  GameSession& s = Session;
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
  s.sourceX = -1;
  s.cursorX = s.cursorY = s.cursorZ = 0;
}

// A running quarter turn: true when this frame only animated the map.
bool animateSpin() {
  const float* spin = Session.spin;
  if (spin[0] + spin[1] + spin[2] == 0.0f) return false;
  MarkPickingImageStale();
  return ops.stepSpin();
}

void buttonHighlights(bool running) {
  GameSession& s = Session;
  if (Input.leftDown) {
    if (running && mouseIn(kDoItBox) && !s.autoMovePressed) {
      s.autoMovePressed = 1;
      MarkPickingImageStale();
      drawFrameNow();
    }
    if (mouseIn(kCommandsHumanBox) && !s.commandsPressed) {
      s.commandsPressed = 1;
      drawFrameNow();
    }
    if (running && mouseIn(kEndTurnBox) && !s.endTurnPressed) {
      s.endTurnPressed = 1;
      drawFrameNow();
    }
  } else if (anyButtonPressed()) {
    releaseButtons();
  }
}

// Clicks on the panel. Returns true when the frame ends here.
bool panelClicks(bool running) {
  GameSession& s = Session;
  if (!Input.leftClicked) return false;
  if (running) {
    for (int k = 0; k < 5; ++k) {
      if (mouseIn(kTextFieldBoxes[k])) {
        s.focusField = k;
        drawFrameNow();
        MarkPickingImageStale();
        return false;
      }
    }
    if (mouseIn(kDoItBox)) {
      AutoMove();
      s.autoMovePressed = 0;
      s.mapVisited = 1;
      return false;
    }
    const int p = sessionSlot();
    if (mouseIn(kDisplayFleetsBox) || mouseIn(kDisplayPlanetsBox)) {
      uint8_t& flag = mouseIn(kDisplayFleetsBox) ? s.showFleets[p] : s.showPlanets[p];
      flag = !flag;
      drawFrameNow();
      MarkPickingImageStale();
      return false;
    }
    if (mouseIn(kEndTurnBox)) {
      s.endTurnPressed = 0;
      s.fullRedraw = 1;
      MarkPickingImageStale();
      if (s.mapVisited) applyCommand(currentPlayer, EndTurn{});
      return true;
    }
  }
  sidePanelClick(currentPlayer);
  return false;
}

void pickUnderMouse() {
  GameSession& s = Session;
  if (!mouseIn(kMapArea)) return;
  if (PickingImageStale()) {
    ops.drawPickingScene();
    MarkPickingImageFresh();
  }
  s.mapVisited = 1;
  float rgb[3] = {1.0f, 1.0f, 1.0f};
  ops.readPickPixel(windowWidth * Input.mouseX / 640, windowHeight * (480 - Input.mouseY) / 480,
                    rgb);
  const PickedDigits picked = decodePick(rgb[0], rgb[1], rgb[2], s.cursorX, s.cursorY, s.cursorZ);
  const int x = picked.x, y = picked.y, z = picked.z;

  if (Input.leftClicked) {
    if (s.sourceX == -1) {
      s.sourceX = x;
      s.sourceY = y;
      s.sourceZ = z;
      drawFrameNow();
      MarkPickingImageStale();
    } else if (x == s.sourceX && y == s.sourceY && z == s.sourceZ) {
      s.sourceX = -1;
      drawFrameNow();
    } else {
      openSendFleet(x, y, z);
    }
  }
  if (x != s.cursorX || y != s.cursorY || z != s.cursorZ) {
    s.cursorX = x;
    s.cursorY = y;
    s.cursorZ = z;
    MarkPickingImageStale();
    drawFrameNow();
  }
}

}  // namespace

MapScreenOps& mapScreenOps() {
  if (!ops.drawFrame) resetMapScreenOps();
  return ops;
}

void resetMapScreenOps() {
  ops.setUpRenderResources = SetUpRenderResources;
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
  return box.contains(Input.mouseX, Input.mouseY);
}

void openSendFleet(int tx, int ty, int tz) {
  GameSession& s = Session;
  s.targetX = tx;
  s.targetY = ty;
  s.targetZ = tz;
  returnMode = GameMode;
  GameMode = kModeSendFleet;
  s.fullRedraw = 1;
  MarkPickingImageStale();
  const int p = isPlayerSlot(currentPlayer) ? currentPlayer : 0;
  const int from = sectorNumber(s.sourceX, s.sourceY, s.sourceZ);
  const int to = sectorNumber(tx, ty, tz);
  copyText(SendFleet.fromName, Intel[from][p].name);
  copyText(SendFleet.toName, Intel[to][p].name);
  SendFleet.fightersToSend = 0;
  SendFleet.destroyersToSend = 0;
  SendFleet.pending = 0;
  const Fleet& own = Galaxy[from][0].fleets[p + 1];
  SendFleet.fightersAvailable = own.fighters;
  SendFleet.destroyersAvailable = own.destroyers;
  drawFrameNow();
}

void drawScreen() {
  mapScreenOps();
  GameSession& s = Session;
  // During a computer turn the screen is drawn once, unless the static layer is asked for;
  // with no human at all every computer turn is shown.
  if (s.drawnOnce && !redrawRequested && anyHumanSlot()) return;
  s.drawnOnce = 1;
  labelSelectedSource(sessionSlot());
  // Without a game the map shows the title logo, a step further at every frame.
  if (!s.gameRunning) advanceLogo();
  ops.drawFrame();
}

void repaintAfterDialog() {
  if (!Session.resourcesReady) return;
  Session.drawnOnce = 0;  // a frame draws once during a computer turn
  drawScreen();
  MarkPickingImageStale();
}

void applyRotateCommand() {
  GameSession& s = Session;
  if (s.rotateCommand == 0) return;
  const int slot = sessionSlot();
  CameraPose pose{s.yaw[slot], s.pitch[slot], s.roll[slot], s.orientation[slot]};
  pose = rotatedPose(pose, s.rotateCommand);
  s.yaw[slot] = pose.yaw;
  s.pitch[slot] = pose.pitch;
  s.roll[slot] = pose.roll;
  s.orientation[slot] = pose.orientation;
  drawScreen();
  s.rotateCommand = 0;
  s.roll[slot] = normalisedRoll(s.roll[slot]);
}

void startSpin() {
  GameSession& s = Session;
  int angle = 0, direction = 0;
  if (spinNudge(s.rotateCommand, s.orientation[sessionSlot()], &angle, &direction))
    s.spin[angle] = static_cast<float>(direction) * kSpinStartDegrees;
}

bool stepSpin() {
  float* spin = Session.spin;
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
  GameSession& s = Session;
  if (softwareRenderer) {
    s.logoSize = 200;
  } else if (s.logoGrowing) {
    if (s.logoSize >= 300) {
      s.logoHold += 1;
      if (s.logoHold > 100) s.logoGrowing = 0;
    } else {
      s.logoSize += (5 * frameTime) / 50;
      if (s.logoSize > 300) s.logoSize = 300;
      s.logoHold = 0;
    }
  } else {
    s.logoSize += (-5 * frameTime) / 50;
    if (s.logoSize < 1) {
      s.logoSize = 1;
      s.logoGrowing = 1;
    }
  }
}

void mapScreenFrame() {
  mapScreenOps();
  GameSession& s = Session;
  const bool running = s.gameRunning != 0;
  const int type =
      isPlayerSlot(currentPlayer) ? PlayerType[currentPlayer] : static_cast<int>(kNoPlayer);

  if (!running || type == kHumanPlayer) s.drawnOnce = 0;
  if (!s.resourcesReady) {
    ops.setUpRenderResources();
    s.resourcesReady = 1;
    drawFrameNow();
  }
  if (redrawRequested) {
    drawFrameNow();
    s.fullRedraw = 1;
    redrawRequested = 0;
  }
  EditPanelField();
  const bool humans = anyHumanSlot();
  if (!running && !softwareRenderer) drawFrameNow();

  if (s.turnStarted && eventsDueForCurrentTurn()) {
    if (running && type == kHumanPlayer) ops.beginHumanTurn(currentPlayer);
    drawFrameNow();
    enterMessageMode();
    return;
  }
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
      s.fullRedraw = 1;
      applyCommand(currentPlayer, EndTurn{});
      return;
    }
  }

  if (s.fullRedraw) {
    drawFrameNow();
    s.fullRedraw = 0;
  }
  if (s.turnStarted) {
    enterMessageMode();
    return;
  }
  launchPendingFleet();
  if (animateSpin()) return;
  if (s.rotateCommand >= 1 && s.rotateCommand <= 4) ops.applyRotateCommand();
  buttonHighlights(running);
  if (panelClicks(running)) return;
  runShortcut(takePendingCommand(), currentPlayer);
  if (s.rotateCommand >= 1 && s.rotateCommand <= 4) ops.startSpin();
  if (running) pickUnderMouse();
}
