/*
 * Turns the program's arguments into a CommandLine and supplies the version and usage texts.
 * Parsing only records what was asked; it prints nothing and does not exit, which is left to the
 * caller.
 */
#include "shell/command_line.h"

#include <cstring>

#include "shell/version.h"
#include "toolkit/translate.h"

CommandLine parseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  // Starts at 1 because argv[0] is the program's name.
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--desktop") == 0) {
      line.desktop = true;
      // Only --desktop lets the loop go on; anything else reaches the break below. So "--desktop
      // --help" gives Help with desktop set, while "--help --desktop" leaves desktop false.
      continue;
    }
    if (std::strcmp(arg, "--help") == 0) {
      line.action = StartAction::Help;
    } else if (std::strcmp(arg, "--version") == 0) {
      line.action = StartAction::Version;
    } else {
      line.action = StartAction::BadArgument;
      line.badArgument = arg;
    }
    break;
  }
  return line;
}

std::string versionText() {
  // Starting from a std::string makes each + join text.
  return std::string("vorquendalithsar ") + VQ_VERSION + "\n";
}

std::string usageText() {
  // The adjacent literals form one string, so tr() receives the whole usage as a single text, and
  // editing any line changes what it is asked to translate.
  return tr(
      "Usage: vorquendalithsar [--desktop] [--help] [--version]\n"
      "A turn-based strategy game of interstellar empires for up to four players.\n"
      "\n"
      "Run from its build folder without options, the game keeps its files (preferences,\n"
      "highscores, settings, autosave) in the working folder and offers it first for\n"
      "saved games. An installed copy keeps them as --desktop does.\n"
      "\n"
      "  --desktop   keep those files in $XDG_DATA_HOME/vorquendalithsar instead\n"
      "              (~/.local/share/vorquendalithsar when XDG_DATA_HOME is not set)\n"
      "              and the settings in $XDG_CONFIG_HOME/vorquendalithsar (~/.config),\n"
      "              made when missing; the desktop menu entry starts the game so\n"
      "  --help      show this help and exit\n"
      "  --version   show the version and exit\n");
}
