#!/usr/bin/env bash
# The game opens one window titled "Vorquendalithsar", 639 x 479 pixels, and keeps running.
# Arguments: the game binary, the build folder.
set -u
BUILD_DIR=$2
source "$(dirname "$0")/lib_game.sh"

binary=$1
x_start
game_start "$binary"
window=$(game_window 60) || exit 1

geometry=$(xwininfo -id "$window")
width=$(awk '/Width:/ {print $2}' <<<"$geometry")
height=$(awk '/Height:/ {print $2}' <<<"$geometry")
[ "$width" = 639 ] && [ "$height" = 479 ] || fail "window is ${width}x${height}, not 639x479"

count=$(xdotool search --onlyvisible --name "^${GAME_TITLE}\$" | wc -l)
[ "$count" = 1 ] || fail "$count windows carry the title"

# It keeps running: it draws its first frame.
window_geometry "$window"
GAME_X=$WX GAME_Y=$WY
wait_first_frame
game_running || fail "the game ended: $(cat "$E2E_TMP/game.log")"
echo "window $window: ${width}x${height}"
exit 0
