// The folder of the game's files when it is started from the desktop menu: the user's data
// folder, ${XDG_DATA_HOME:-~/.local/share}/vorquendalithsar, never the home folder itself.
// The game then works in that folder, so that every file it reads and writes by a plain name
// (preferences, highscores, settings, autosave, the saved games' first folder) lands there.
#pragma once

#include <string>

// The folder from the values of XDG_DATA_HOME and HOME (either may be null). An XDG_DATA_HOME
// that is empty or not absolute counts as unset; without an absolute HOME the account's home
// folder is used. "" when no home folder is known at all.
std::string userFilesFolder(const char* xdgDataHome, const char* home);

// Makes `folder` and every missing folder above it (private to the user). False with a
// message in `error` when that fails or something other than a folder is in the way.
bool makeFolders(const std::string& folder, std::string* error);

// Makes the folder of the environment's userFilesFolder() and works in it from now on. False
// with a message in `error` (the working folder is then unchanged).
bool enterUserFilesFolder(std::string* error);
