#include "shell/screen.h"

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

void endTurnAndFollow(int slot) {
  const CommandResult result = applyCommand(slot, EndTurn{});
  if (!result.refused) followTurn(result.turn);
}

void setUpScreenResources() {
  SetUpRenderResources(ThisScreen.gl);
  uint32_t names[kTextureEntries];
  for (int i = 0; i < kTextureEntries; ++i) names[i] = ThisScreen.gl.textures[i].textureId;
  rememberTextureNames(names);
}
