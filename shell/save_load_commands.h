// The "Save" and "Load" commands of the command menu: they ask the player for a file and say
// what went wrong.
#pragma once

constexpr const char* kSavedGameFilterName = "Save Games (*.gam)";
constexpr const char* kSavedGameDefaultName = "Vexalune.gam";

// The "Save" command: asks for a file ("Vexalune.gam" proposed) and writes the game there.
// When the file cannot be written, the old one stays and a message says so.
void saveGameCommand();
// The "Load" command: asks for a file and replaces the running game with it, or shows why not.
// True when a game was loaded.
bool loadGameCommand();
