// The game written to the autosave file in the working folder at the start of each human
// turn: kAutosaveFile, or "autosave-2.gam" and on when another game running in the same
// folder autosaves there, so that two games never write over each other's autosave.
#pragma once

#include <string>

#include "state/atomic_file.h"

constexpr const char* kAutosaveFile = "autosave.gam";
// How many games in one folder get an autosave name of their own.
constexpr int kAutosaveNames = 9;

// Writes the running game to `path` in the saved-game format with its history file beside it,
// as one pair (shell/game_files.h). A failure is said on stderr and nothing else happens: the
// game goes on. True when the game and its history were both written.
bool autosaveGameTo(const std::string& path, WriteRule rule = WriteRule::kOwnFile);

// The autosave file of this game in the working folder: the first of kAutosaveFile,
// "autosave-2.gam", ... that no other running game holds. The name is held by a lock on
// NAME.lock until the program ends (or works in another folder). "" when all are held.
std::string autosaveFile();
// Lets go of the name this game holds (tests).
void releaseAutosaveFile();

// Autosaves to autosaveFile() when autosave is switched on in the settings and a game runs.
// False only when an autosave was due and failed.
bool autosaveGame();
