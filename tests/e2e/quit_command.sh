#!/usr/bin/env bash
# "Quit" from the command menu asks through a Yes/No message box: No keeps the game, Yes ends
# it with exit code 0. Driven with real clicks and keys, without a window manager.
# Arguments: the game binary, the build folder.
set -u
BUILD_DIR=$2
source "$(dirname "$0")/lib_game.sh"

# Opens the command menu, clicks "Quit" and prints the id of the question that appears.
ask_to_quit() {
  local game=$1 menu question mx my
  xdotool mousemove --window "$game" 470 286 click 1
  menu=$(dialog_window 30) || fail "no command menu"
  window_geometry "$menu"
  # "Quit" is the ninth button: 112 x 14 dialog units at (7, 127), 7/4 pixels a unit.
  xdotool mousemove $((WX + 63 * 7 / 4)) $((WY + 134 * 7 / 4)) click 1
  question=$(dialog_window 30 "$menu") || fail "no question after Quit"
  echo "$question"
}

x_start
# The title screen's first frame sets up textures and lists.
start_game_window "$1"
game=$GAME_WINDOW

question=$(ask_to_quit "$game") || exit 1
xdotool key --clearmodifiers alt+n  # "No"
wait_window_closed "$question"
# The game goes on: the menu opens again for the second question.
game_running || fail "the game ended after No"

question=$(ask_to_quit "$game") || exit 1
xdotool key --clearmodifiers alt+y  # "Yes"
expect_game_exit_zero 60
echo "No kept the game, Yes ended it with exit code 0"
exit 0
