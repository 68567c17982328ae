#!/usr/bin/env bash
# Closing the game window through the window manager ends the game with exit code 0.
# Arguments: the game binary, the build folder.
set -u
source "$(dirname "$0")/lib_x.sh"

x_start --wm
game_start "$1"
window=$(game_window 30) || exit 1
sleep 1
# openbox closes the active window on Alt+F4. On a busy machine the first key can arrive
# before the window is active, so it is sent again while the game still runs; without a game
# the close box ends the program at once, so a second key changes nothing.
for _ in 1 2 3 4 5; do
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || xdotool windowfocus "$window"
  xdotool key --clearmodifiers alt+F4
  for _ in $(seq 20); do
    game_running || break 2
    sleep 0.1
  done
done

expect_game_exit_zero 10
echo "closed, exit code 0"
exit 0
