#!/usr/bin/env bash
# The game of play_game.sh under a window manager (openbox): dialogs get frames and the
# manager's focus handling. Arguments: the game binary, the build folder.
WINDOW_MANAGER="--wm"
source "$(dirname "$0")/lib_play.sh"
