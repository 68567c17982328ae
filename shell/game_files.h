// A saved game and the sidecars the game keeps beside it (the history, the battles), written and
// read together so that they stay one pair: Save, Load and the autosave all go through here. A new
// sidecar of the saved game joins the list in game_files.cpp.
#pragma once

#include <string>

#include "state/saved_game.h"

// Writes the running game to `path` with its sidecars, tied to it (state/sidecar.h). A sidecar
// that could not be written is said on stderr.
// `rule`: kChosenFile for a file the player chose, kOwnFile for the autosave.
SavedPair writeGameFiles(const std::string& path, WriteRule rule);

// After `loaded` came from loadSavedGame(path): reads the sidecars that belong to it. The
// text for the player when a sidecar was set aside as another save's or refused, else "".
std::string loadGameSidecars(const std::string& path, const LoadResult& loaded);
