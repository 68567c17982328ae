#include "shell/autosave.h"

#include <cstdio>

#include "shell/game_files.h"
#include "shell/settings.h"
#include "state/game_state.h"

bool autosaveGameTo(const std::string& path) {
  const SavedPair written = writeGameFiles(path);
  if (!written.game)
    std::fprintf(stderr, "vorquendalithsar: the game could not be autosaved to %s\n", path.c_str());
  return written.game && written.sidecars;
}

void autosaveGame() {
  if (!autosaveEnabled() || !Session.gameRunning) return;
  autosaveGameTo(kAutosaveFile);
}
