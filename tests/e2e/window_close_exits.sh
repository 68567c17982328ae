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

for _ in $(seq 100); do
  game_running || break
  sleep 0.1
done
game_running && fail "the game still runs after its window was closed"
wait "$GAME_PID"
code=$?
GAME_PID=""
[ "$code" = 0 ] || fail "the game ended with exit code $code: $(cat "$E2E_TMP/game.log")"
echo "closed, exit code 0"
exit 0
