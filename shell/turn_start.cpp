/*
 * Runs the opening steps of a human's turn and remembers in lastHuman who played last, which
 * decides whether the screen changes hands. beginHumanTurn() updates that slot on each call, and
 * seatAfterReplacedGame() sets it anew before the first turn of a replaced game.
 */
#include "shell/turn_start.h"

#include "dialogs/alerts_dialog.h"
#include "render/frame.h"
#include "rules/turn_alerts.h"
#include "shell/autosave.h"
#include "shell/panel_controls.h"
#include "shell/screen.h"
#include "state/game_state.h"
#include "toolkit/dialog.h"

namespace {

constexpr const char* kCaption = "Vorquendalithsar";

int lastHuman = -1;  // slot of the last human whose turn began, -1 before the first
// The turn whose failed autosave the player was last told of: told once per turn.
int32_t toldRound = -1;
int toldSlot = -1;

void tellFailedAutosave(int slot) {
  // Round and slot together name a turn: after a failure told for slot 0 in round 5, slot 1 in
  // round 5 is still told.
  if (toldRound == roundNumber && toldSlot == slot) return;
  toldRound = roundNumber;
  toldSlot = slot;
  const std::string name = autosaveFile();
  messageBox("The game could not be autosaved" + (name.empty() ? "" : " to " + name) +
                 ". It goes on; use Save to keep it.",
             kCaption);
}

}  // namespace

void (*hideMapForHandOver)() = [] {
  if (!ThisScreen.resourcesReady) return;
  DrawBackgroundOnly();
  // The next frame draws the whole window again.
  ThisScreen.redrawRequested = 1;
};

bool handOverDue(int slot) {
  return Options.unknownTeritory && lastHuman >= 0 && lastHuman != slot;
}

std::string handOverText(int slot) {
  return std::string(playerName(slot)) + ", it is your turn.";
}

void seatAfterReplacedGame() {
  // The slot is checked first so that PlayerType is not indexed outside the players.
  const bool human = isPlayerSlot(currentPlayer) && PlayerType[currentPlayer] == kHumanPlayer;
  lastHuman = human ? currentPlayer : -1;
}

void forgetLastHuman() {
  lastHuman = -1;
  toldRound = -1;
  toldSlot = -1;
}

void beginHumanTurn(int slot) {
  // Asked before lastHuman changes, since afterwards both slots would be equal and no hand-over
  // would ever be due. The map is hidden before either box opens, so the previous player's view is
  // not left behind them.
  const bool handOver = handOverDue(slot);
  lastHuman = slot;
  if (handOver) hideMapForHandOver();
  if (!autosaveGame()) tellFailedAutosave(slot);
  if (handOver) messageBox(handOverText(slot), kCaption);
}

void showTurnAlerts(int slot) {
  if (!alertsAtTurnStart()) return;
  const int sector = showAlerts(slot, turnAlerts(slot));
  if (sector < 0) return;
  selectPickedPlanet(slot, sector);
  MarkPickingImageStale();
}
