#include "shell/autosave.h"

#include <cstdio>

#include "rules/battle_log.h"
#include "shell/settings.h"
#include "state/game_state.h"
#include "state/round_history.h"
#include "state/saved_game.h"

bool autosaveGameTo(const std::string& path) {
  if (!writeSavedGame(path)) {
    std::fprintf(stderr, "vorquendalithsar: the game could not be autosaved to %s\n", path.c_str());
    return false;
  }
  writeRoundHistoryFor(path);
  writeBattleLogFor(path);
  return true;
}

void autosaveGame() {
  if (!autosaveEnabled() || !Session.gameRunning) return;
  autosaveGameTo(kAutosaveFile);
}
