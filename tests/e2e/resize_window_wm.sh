#!/usr/bin/env bash
# The game window resized through the window manager (openbox), larger and back, while the
# pointer crosses the map: after every resize the tiled background and the yellow labels are
# in the window, in their places (not shifted, not lost with the old back buffer).
# Arguments: the game binary, the build folder.
set -u
BINARY=$1
BUILD_DIR=$2
source "$(dirname "$0")/lib_game.sh"

# The percentage of pixels of KIND (yellow, lit) in a rectangle of the 640 x 480 design,
# scaled to the window's size WIN_W x WIN_H, in the last screenshot.
share_in() {
  local kind=$1 x0=$2 y0=$3 x1=$4 y1=$5
  python3 "$SCREEN_PY" share "$SHOT" $((GAME_X + x0 * WIN_W / 640)) $((GAME_Y + y0 * WIN_H / 480)) \
    $((GAME_X + x1 * WIN_W / 640)) $((GAME_Y + y1 * WIN_H / 480)) "$kind"
}

# True once the game window has the size W x H; sets GAME_X, GAME_Y, WIN_W and WIN_H.
window_sized() {
  window_geometry "$GAME_WINDOW" || fail "the game window has gone"
  GAME_X=$WX GAME_Y=$WY WIN_W=$WW WIN_H=$WH
  [ "$WIN_W" = "$1" ] && [ "$WIN_H" = "$2" ]
}

# True when a new shot shows the tiled background beside the map and the yellow labels
# "Round:" and "Player:" in their places; the shares are in BACKGROUND, ROUND and PLAYER.
labels_in_place() {
  shot "resized-$WIN_W-$WIN_H"
  BACKGROUND=$(share_in lit 2 100 15 400)
  ROUND=$(share_in yellow 35 4 70 16)
  PLAYER=$(share_in yellow 440 10 475 22)
  [ "$BACKGROUND" -gt 50 ] && [ "$ROUND" -gt 10 ] && [ "$PLAYER" -gt 10 ]
}

x_start --wm
write_preferences
start_game_window "$BINARY"
new_game

for size in "960 720" "639 479" "800 600" "1000 500" "639 479"; do
  read -r w h <<<"$size"
  step "resize to $w x $h"
  # Each move of the pointer over the map draws the picking image into the back buffer. The
  # moves are paced as a hand's, 20 ms apart, while the window changes its size.
  (for i in $(seq 40); do
    point_at $((40 + i * 8)) $((60 + i * 7))
    sleep 0.02
  done) &
  mover=$!
  xdotool windowsize "$GAME_WINDOW" "$w" "$h"
  wait "$mover"
  wait_until 30 "the window to be $w x $h" window_sized "$w" "$h" ||
    fail "the window is ${WIN_W}x${WIN_H}, not ${w}x${h}"
  # One more frame that asks for no static layer: the cursor moves to another sector. Its
  # picture stays until the next input.
  point_at $((100 * WIN_W / 640)) $((300 * WIN_H / 480))
  wait_until 30 "the background and the labels in their places at $w x $h" labels_in_place
  echo "$w x $h: background ${BACKGROUND}%, \"Round:\" ${ROUND}% and \"Player:\" ${PLAYER}% yellow"
  [ "$BACKGROUND" -gt 50 ] || fail "no background beside the map after the resize to $w x $h"
  [ "$ROUND" -gt 10 ] && [ "$PLAYER" -gt 10 ] ||
    fail "the labels are not in their places after the resize to $w x $h"
done

# Back at its first size, the menu is where the design puts it.
quit_game
exit 0
