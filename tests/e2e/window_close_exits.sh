#!/usr/bin/env bash
# Closing the game window through the window manager ends the game with exit code 0.
# Arguments: the game binary, the build folder.
set -u
BINARY=$1
BUILD_DIR=$2
source "$(dirname "$0")/lib_game.sh"

game_ended() {
  ! game_running
}

x_start --wm
game_start "$BINARY"
GAME_WINDOW=$(game_window 30) || exit 1
# Without a game the close box ends the program at once, so a second Alt+F4 sent to a window
# that was not yet active changes nothing.
press_close_box_until game_ended 2
expect_game_exit_zero 10
echo "closed, exit code 0"
exit 0
