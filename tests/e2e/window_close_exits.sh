#!/usr/bin/env bash
# Closing the game window through the window manager ends the game with exit code 0.
# Arguments: the game binary, the build folder.
set -u
source "$(dirname "$0")/lib_x.sh"

x_start --wm
game_start "$1"
window=$(game_window 30) || exit 1
sleep 1
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || xdotool windowfocus "$window"
xdotool key --clearmodifiers alt+F4  # openbox: close the active window

expect_game_exit_zero 10
echo "closed, exit code 0"
exit 0
