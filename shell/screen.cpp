/*
 * Keeps the one screen record in step with the game. When a turn passes on or another game
 * replaces the current one, selection, cursor and labels are set again from the rules' results and
 * the home tables. Modes are entered and left through a single return field, so one mode must be
 * left before another is entered.
 */
#include "shell/screen.h"

#include "dialogs/events_dialog.h"
#include "dialogs/send_fleet_dialog.h"
#include "render/frame.h"
#include "rules/commands.h"
#include "state/game_state.h"

ScreenRecord ThisScreen;

void resetScreen() {
  resetScreenRecord(ThisScreen);
  ShowScreen(ThisScreen);
}

void followTurn(const TurnOutcome& turn) {
  ThisScreen.sourceX = -1;
  ThisScreen.mapVisited = 0;
  ThisScreen.turnStarted = 1;
  if (turn.fromLastSlot) ThisScreen.drawnOnce = 0;
  if (turn.hasHome) {
    ThisScreen.cursorX = turn.homeX;
    ThisScreen.cursorY = turn.homeY;
    ThisScreen.cursorZ = turn.homeZ;
  }
  if (turn.won) {
    for (int32_t& level : ThisScreen.viewLevel) level = 0;
    ThisScreen.logoSize = 0;
  }
}

namespace {

bool isDigit(int v) {
  return v >= 0 && v < kGridSide;
}

// All three coordinates must lie on the grid before they are used as digits or as a cursor
// position; one bad coordinate counts as no home.
bool hasHomeSector(int slot) {
  return isDigit(homeX[slot]) && isDigit(homeY[slot]) && isDigit(homeZ[slot]);
}

}  // namespace

void followReplacedGame() {
  for (int p = 0; p < kConfigurableSlots; ++p) {
    char* from = ThisScreen.sendFromLabel[p];
    const bool home = hasHomeSector(p);
    // A home at 3, 0, 7 becomes the text "307"; without a home, the first character already ends
    // the text.
    from[0] = home ? static_cast<char>('0' + homeX[p]) : '\0';
    from[1] = home ? static_cast<char>('0' + homeY[p]) : '\0';
    from[2] = home ? static_cast<char>('0' + homeZ[p]) : '\0';
    from[3] = '\0';
    ThisScreen.sendToLabel[p][0] = '\0';
  }
  // sourceX alone marks "no source" with -1, so the other two can rest at 0.
  ThisScreen.sourceX = -1;
  ThisScreen.sourceY = ThisScreen.sourceZ = 0;
  ThisScreen.targetX = ThisScreen.targetY = ThisScreen.targetZ = 0;
  if (isPlayerSlot(currentPlayer) && hasHomeSector(currentPlayer)) {
    ThisScreen.cursorX = homeX[currentPlayer];
    ThisScreen.cursorY = homeY[currentPlayer];
    ThisScreen.cursorZ = homeZ[currentPlayer];
  }
}

void endTurnAndFollow(int slot) {
  const CommandResult result = applyCommand(slot, EndTurn{});
  if (!result.refused) followTurn(result.turn);
}

void enterMode(int32_t mode) {
  // The old mode is stored before it is overwritten: going from 5 to 7 leaves 5 to return to.
  ThisScreen.returnMode = ThisScreen.GameMode;
  ThisScreen.GameMode = mode;
}

void leaveMode() {
  ThisScreen.GameMode = ThisScreen.returnMode;
  ThisScreen.returnMode = 0;
  ThisScreen.redrawRequested = 1;
}

void eventsModeStep() {
  if (showEvents()) leaveMode();
}

void sendFleetModeStep() {
  runSendFleetDialog();
  leaveMode();
}

void setUpScreenResources() {
  SetUpRenderResources(ThisScreen.gl);
  uint32_t names[kTextureEntries];
  for (int i = 0; i < kTextureEntries; ++i) names[i] = ThisScreen.gl.textures[i].textureId;
  rememberTextureNames(names);
}
