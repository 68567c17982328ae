#!/usr/bin/env bash
# The game window resized through the window manager (openbox), larger and back, while the
# pointer crosses the map: after every resize the tiled background and the yellow labels are
# in the window, in their places (not shifted, not lost with the old back buffer).
# Arguments: the game binary, the build folder.
set -u
BINARY=$1
BUILD_DIR=$2
TEST_NAME=resize_window_wm
source "$(dirname "$0")/lib_game.sh"

# The percentage of pixels of KIND (yellow, lit) in a rectangle of the 640 x 480 design,
# scaled to the window's size WIN_W x WIN_H, in the last screenshot.
share_in() {
  local kind=$1 x0=$2 y0=$3 x1=$4 y1=$5
  python3 "$SCREEN_PY" share "$SHOT" $((GAME_X + x0 * WIN_W / 640)) $((GAME_Y + y0 * WIN_H / 480)) \
    $((GAME_X + x1 * WIN_W / 640)) $((GAME_Y + y1 * WIN_H / 480)) "$kind"
}

x_start --wm
write_preferences
start_game_window "$BINARY"
new_game

for size in "960 720" "639 479" "800 600" "1000 500" "639 479"; do
  read -r w h <<<"$size"
  step "resize to $w x $h"
  # Each move of the pointer over the map draws the picking image into the back buffer.
  (for i in $(seq 40); do
    point_at $((40 + i * 8)) $((60 + i * 7))
    sleep 0.02
  done) &
  mover=$!
  xdotool windowsize "$GAME_WINDOW" "$w" "$h"
  wait "$mover"
  sleep 1
  window_geometry "$GAME_WINDOW" || fail "the game window has gone"
  GAME_X=$WX GAME_Y=$WY WIN_W=$WW WIN_H=$WH
  [ "$WIN_W" = "$w" ] && [ "$WIN_H" = "$h" ] || fail "the window is ${WIN_W}x${WIN_H}, not ${w}x${h}"
  # One more frame that asks for no static layer: the cursor moves to another sector.
  point_at $((100 * WIN_W / 640)) $((300 * WIN_H / 480))
  sleep 0.5
  shot "resized-$w-$h"
  background=$(share_in lit 2 100 15 400)
  round=$(share_in yellow 35 4 70 16)
  player=$(share_in yellow 440 10 475 22)
  echo "$w x $h: background ${background}%, \"Round:\" ${round}% and \"Player:\" ${player}% yellow"
  [ "$background" -gt 50 ] || fail "no background beside the map after the resize to $w x $h"
  [ "$round" -gt 10 ] && [ "$player" -gt 10 ] ||
    fail "the labels are not in their places after the resize to $w x $h"
done

# Back at its first size, the menu is where the design puts it.
quit_game
exit 0
