#!/usr/bin/env bash
# "Quit" from the command menu asks through a Yes/No message box: No keeps the game, Yes ends
# it with exit code 0. Driven with real clicks and keys, without a window manager.
# Arguments: the game binary, the build folder.
set -u
source "$(dirname "$0")/lib_x.sh"

# Opens the command menu, clicks "Quit" and prints the id of the question that appears.
ask_to_quit() {
  local game=$1 menu question mx my
  xdotool mousemove --window "$game" 470 286 click 1
  menu=$(dialog_window 10) || fail "no command menu"
  read -r mx my _ _ <<<"$(window_geometry "$menu")"
  # "Quit" is the ninth button: 112 x 14 dialog units at (7, 127), 7/4 pixels a unit.
  xdotool mousemove $((mx + 63 * 7 / 4)) $((my + 134 * 7 / 4)) click 1
  for _ in $(seq 100); do
    question=$(dialog_window 1) && [ "$question" != "$menu" ] && {
      echo "$question"
      return 0
    }
  done
  fail "no question after Quit"
}

x_start
game_start "$1"
game=$(game_window 30) || exit 1
sleep 2

question=$(ask_to_quit "$game") || exit 1
xdotool key --clearmodifiers alt+n  # "No"
wait_window_closed "$question"
sleep 0.5
game_running || fail "the game ended after No"

question=$(ask_to_quit "$game") || exit 1
xdotool key --clearmodifiers alt+y  # "Yes"
expect_game_exit_zero 10
echo "No kept the game, Yes ended it with exit code 0"
exit 0
