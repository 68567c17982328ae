// The folders of the game's files when it is started from the desktop menu or as an installed
// copy: the user's data folder, ${XDG_DATA_HOME:-~/.local/share}/vorquendalithsar, never the
// home folder itself, and the settings in ${XDG_CONFIG_HOME:-~/.config}/vorquendalithsar.
// The game then works in the data folder, so that every file it reads and writes by a plain
// name (preferences, highscores, autosave, the saved games' first folder) lands there.
#pragma once

#include <string>

// The folder from the values of XDG_DATA_HOME and HOME (either may be null). An XDG_DATA_HOME
// that is empty or not absolute counts as unset; without an absolute HOME the account's home
// folder is used. "" when no home folder is known at all.
std::string userFilesFolder(const char* xdgDataHome, const char* home);
// The same for the settings' folder from XDG_CONFIG_HOME, ~/.config by default.
std::string userConfigFolder(const char* xdgConfigHome, const char* home);

// The file the install step puts beside the images, relative to the program's folder; a copy
// run from its build tree has none.
constexpr const char* kInstalledMarker = "../share/games/vorquendalithsar/installed";

// True when the program in `programFolder` is an installed copy (its marker is there).
bool isInstalledCopy(const std::string& programFolder);

// The folder of the catalogues of the player's language: share/locale beside the games folder
// of an installed copy, else the build tree's "locale" beside the program.
std::string localeFolder(const std::string& programFolder);

// Makes `folder` and every missing folder above it (private to the user). False with a
// message in `error` when that fails or something other than a folder is in the way.
bool makeFolders(const std::string& folder, std::string* error);

// Makes the folder of the environment's userFilesFolder() and works in it from now on. False
// with a message in `error` (the working folder is then unchanged), also when the folder
// belongs to another user. A folder of the player's that others can write is made private
// (0700) first, and `notice` (when given) says so for the player.
bool enterUserFilesFolder(std::string* error, std::string* notice = nullptr);

// enterUserFilesFolder(), then makes the settings' folder (checked the same way) and moves a
// settings file left in the data folder there once: only the player's own regular file moves,
// never a link or anything else, and never over anything already in the settings folder. The
// settings file's path, or "" with a message in `error`.
std::string enterPlayerFolders(std::string* error, std::string* notice = nullptr);
