#include "shell/panel_controls.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ai/computer_turn.h"
#include "render/frame.h"
#include "rules/commands.h"
#include "shell/map_keys.h"
#include "shell/map_screen.h"
#include "shell/screen.h"
#include "shell/settings.h"
#include "state/game_state.h"
#include "state/queries.h"
#include "toolkit/dialog.h"

namespace {

constexpr uint8_t kKeyEnter = 13;
constexpr uint8_t kKeyTab = 9;
constexpr uint8_t kKeyBackspace = 8;

// Lets the computer play slot p's moves without ending its turn; p keeps its base sector.
void playMovesForHuman(int p) {
  const SetHome home{homeX[p], homeY[p], homeZ[p]};
  azraelTurn();
  applyCommand(p, home);
}

// A valid "Send from" text selects its sector as the source when slot p owns it; a sector of
// another owner selects none (the text stays).
void selectSourceFromText(int p) {
  int x, y, z;
  if (!sectorTextDigits(ThisScreen.sendFromLabel[p], x, y, z)) return;
  ThisScreen.sourceX = x;
  ThisScreen.sourceY = y;
  ThisScreen.sourceZ = z;
  if (Galaxy[sectorNumber(x, y, z)][0].owner != p) ThisScreen.sourceX = -1;
}

// Enter leaving the "Send to" field opens the send-fleet screen when the order is complete.
void sendFromKeyboard(int p) {
  // The map screen drops the source after each send while the "Send from" text stays: the
  // text selects it again, as any other key would, so that the next Enter sends again.
  if (ThisScreen.sourceX == -1) selectSourceFromText(p);
  int tx, ty, tz;
  if (!sectorTextDigits(ThisScreen.sendToLabel[p], tx, ty, tz) || ThisScreen.sourceX == -1) return;
  if (Galaxy[sectorNumber(ThisScreen.sourceX, ThisScreen.sourceY, ThisScreen.sourceZ)][0].owner !=
      p)
    return;
  openSendFleet(tx, ty, tz);
  ThisScreen.Input.lastKey = kNoKey;
}

}  // namespace

void labelSelectedSource(int slot) {
  if (ThisScreen.sourceX == -1 || slot < 0 || slot >= kConfigurableSlots) return;
  char* label = ThisScreen.sendFromLabel[slot];
  label[0] = static_cast<char>('0' + ThisScreen.sourceX);
  label[1] = static_cast<char>('0' + ThisScreen.sourceY);
  label[2] = static_cast<char>('0' + ThisScreen.sourceZ);
  label[3] = '\0';
}

void selectPickedPlanet(int p, int sector) {
  if (sector < 0 || sector >= kSectorCount || !isPlayerSlot(p)) return;
  ScreenRecord& s = ThisScreen;
  const int x = sectorX(sector), y = sectorY(sector), z = sectorZ(sector);
  const bool own = Galaxy[sector][0].owner == p;
  if (own) {
    s.sourceX = x;
    s.sourceY = y;
    s.sourceZ = z;
    labelSelectedSource(p);
  } else {
    s.targetX = x;
    s.targetY = y;
    s.targetZ = z;
    if (p < kConfigurableSlots)
      std::snprintf(s.sendToLabel[p], sizeof s.sendToLabel[p], "%d%d%d", x, y, z);
  }
  s.cursorX = x;
  s.cursorY = y;
  s.cursorZ = z;
  s.fullRedraw = 1;
  holdCursorForPointerAt(ThisScreen.Input.mouseX, ThisScreen.Input.mouseY);
}

int planetListOrigin(int p) {
  const ScreenRecord& s = ThisScreen;
  if (s.sourceX >= 0 && s.sourceX < kGridSide && s.sourceY >= 0 && s.sourceY < kGridSide &&
      s.sourceZ >= 0 && s.sourceZ < kGridSide)
    return sectorNumber(s.sourceX, s.sourceY, s.sourceZ);
  return homeSectorOf(p);
}

bool sectorTextDigits(const char* text, int& x, int& y, int& z) {
  for (int i = 0; i < 3; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  if (text[3] != '\0') return false;
  x = text[0] - '0';
  y = text[1] - '0';
  z = text[2] - '0';
  return true;
}

void EditPanelField() {
  GameSession& s = Session;
  // The panel fields exist for slots 0..3; the aliens and robots never type.
  if (currentPlayer < 0 || currentPlayer >= kConfigurableSlots) return;
  const int p = currentPlayer;
  // Without a game the keys still edit the texts and size the map, but they give no orders:
  // no source is selected, no fleet is sent and no moves are played on the tables left over.
  const bool running = s.gameRunning != 0;
  labelSelectedSource(p);
  const int key = static_cast<int8_t>(ThisScreen.Input.lastKey);
  if (key <= 0) return;

  // The AUTOMOVE fields are edited in a copy and handed back as an order.
  char thresholds[2][16];
  std::snprintf(thresholds[0], sizeof thresholds[0], "%d", s.autoMoveFighters[p]);
  std::snprintf(thresholds[1], sizeof thresholds[1], "%d", s.autoMoveDestroyers[p]);
  SetAutoMoveFields autoMoveFields{};
  copyText(autoMoveFields.target, s.autoMoveTarget[p]);
  char* fields[5] = {thresholds[0], thresholds[1], autoMoveFields.target,
                     ThisScreen.sendFromLabel[p], ThisScreen.sendToLabel[p]};
  const int limits[5] = {4, 4, 3, 3, 3};
  if (ThisScreen.focusField < 0 || ThisScreen.focusField > 4) ThisScreen.focusField = 0;

  if (key == kKeyEnter || key == kKeyTab) {
    ThisScreen.focusField += 1;
    if (ThisScreen.focusField == 5) {
      ThisScreen.focusField = 0;
      if (key == kKeyEnter) {
        if (running) sendFromKeyboard(p);
        return;
      }
    }
  } else if (key == kKeyBackspace) {
    char* text = fields[ThisScreen.focusField];
    const size_t n = std::strlen(text);
    if (n > 0) text[n - 1] = '\0';
    if (ThisScreen.focusField == 3) ThisScreen.sourceX = -1;
  } else {
    if (key >= '0' && key <= '9') {
      char* text = fields[ThisScreen.focusField];
      const size_t n = std::strlen(text);
      if (static_cast<int>(n) < limits[ThisScreen.focusField]) {
        text[n] = static_cast<char>(key);
        text[n + 1] = '\0';
      }
    }
    if (key == 'a') {
      if (running) playMovesForHuman(p);
    } else if (key == 'l') {
      // The legend lies on the static layer, which is drawn again without it.
      setLegendShown(!legendShown());
      ThisScreen.legendShown = legendShown() ? 1 : 0;
      ThisScreen.redrawRequested = 1;
    } else if (key == 'c') {
      setColourSafePalette(!colourSafePalette());
      ThisScreen.colourSafePalette = colourSafePalette() ? 1 : 0;
      ThisScreen.redrawRequested = 1;
    } else if (key == '+') {
      if (ThisScreen.mapSize < 400) {
        ThisScreen.mapSize += 10;
        ThisScreen.redrawRequested = 1;
      }
    } else if (key == '-') {
      if (ThisScreen.mapSize > 200) {
        ThisScreen.mapSize -= 10;
        ThisScreen.redrawRequested = 1;
      }
    }
  }

  autoMoveFields.fighters = std::atoi(thresholds[0]);
  autoMoveFields.destroyers = std::atoi(thresholds[1]);
  applyCommand(p, autoMoveFields);
  if (running) selectSourceFromText(p);
  drawScreen();
  ThisScreen.Input.lastKey = kNoKey;
}

void AutoMove() {
  GameSession& s = Session;
  if (currentPlayer < 0 || currentPlayer >= kConfigurableSlots) return;
  const int p = currentPlayer;
  int tx, ty, tz;
  if (!sectorTextDigits(s.autoMoveTarget[p], tx, ty, tz)) return;
  const AutoMoveDoIt order{s.autoMoveFighters[p], s.autoMoveDestroyers[p],
                           sectorNumber(tx, ty, tz)};
  const CommandResult result = applyCommand(p, order);
  if (result.refused) messageBox(result.reason, "AUTOMOVE");
  ThisScreen.drawnOnce = 0;
  drawScreen();
  MarkPickingImageStale();
}
