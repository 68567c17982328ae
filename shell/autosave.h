// The game written to kAutosaveFile in the working folder at the start of each human turn.
#pragma once

#include <string>

constexpr const char* kAutosaveFile = "autosave.gam";

// Writes the running game to `path` in the saved-game format with its history file beside it,
// as one pair (shell/game_files.h). A failure is said on stderr and nothing else happens: the
// game goes on. True when the game and its history were both written.
bool autosaveGameTo(const std::string& path);
// The same to kAutosaveFile, when autosave is switched on in the settings and a game runs.
void autosaveGame();
