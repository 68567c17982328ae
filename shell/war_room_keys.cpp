/*
 * Splits opening a window into two steps that share `pending`: recordFunctionKey() overwrites it,
 * and a later openRequestedWindow() takes the value out and runs the matching dialog, so F2 then
 * F4 in between opens only the battles window.
 */
#include "shell/war_room_keys.h"

#include "dialogs/battle_dialog.h"
#include "dialogs/help_dialog.h"
#include "dialogs/messages_dialog.h"
#include "dialogs/overview_dialog.h"
#include "shell/screen.h"
#include "state/game_state.h"

namespace {

WarRoomWindow pending = WarRoomWindow::kNone;

}  // namespace

void recordFunctionKey(int key, bool altHeld) {
  if (altHeld) return;
  if (key == kKeyF1) pending = WarRoomWindow::kHelp;
  if (key == kKeyF2) pending = WarRoomWindow::kOverview;
  if (key == kKeyF3) pending = WarRoomWindow::kMessages;
  if (key == kKeyF4) pending = WarRoomWindow::kBattles;
}

WarRoomWindow requestedWindow() {
  return pending;
}

namespace {

// The sector under the map's cursor.
int cursorSector() {
  return sectorNumber(ThisScreen.cursorX, ThisScreen.cursorY, ThisScreen.cursorZ);
}

}  // namespace

int warRoomViewer() {
  const int local = localPlayer();
  // The range tests run first, so PlayerType is not read for a local player that is no slot.
  if (isPlayerSlot(local) && local < kConfigurableSlots && PlayerType[local] == kHumanPlayer)
    return local;
  for (int p = 0; p < kConfigurableSlots; ++p)
    if (PlayerType[p] == kHumanPlayer) return p;
  return sessionSlot();
}

bool openRequestedWindow() {
  const WarRoomWindow window = pending;
  // Cleared before the dialog call, so a key recorded while that call runs stays pending for the
  // next one.
  pending = WarRoomWindow::kNone;
  switch (window) {
    case WarRoomWindow::kHelp:
      showHelp();
      return true;
    case WarRoomWindow::kOverview:
      showOverview(warRoomViewer());
      return true;
    case WarRoomWindow::kMessages:
      showMessages(warRoomViewer(), cursorSector());
      return true;
    case WarRoomWindow::kBattles:
      showBattles(warRoomViewer(), cursorSector());
      return true;
    case WarRoomWindow::kNone:
      break;
  }
  return false;
}
