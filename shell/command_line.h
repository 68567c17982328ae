// The program's arguments: none to play in the working folder, --desktop (passed by the menu
// entry) to keep the game's files in the user's data folder, --help and --version.
#pragma once

#include <string>

enum class StartAction { Play, Help, Version, BadArgument };

struct CommandLine {
  StartAction action = StartAction::Play;
  bool desktop = false;     // keep the game's files in the user's data folder
  std::string badArgument;  // the first argument not understood
};

// Reads the arguments in order: the first of --help, --version or an unknown argument decides;
// --desktop may come any number of times.
CommandLine parseCommandLine(int argc, const char* const* argv);

// "vorquendalithsar 1.0.0": the program's name and the project version.
std::string versionText();
// The usage and the options, one per line, for --help (stdout) and a bad argument (stderr).
std::string usageText();
