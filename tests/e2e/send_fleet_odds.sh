#!/usr/bin/env bash
# Send Fleet tells the arrival round and the chance to take the target: on a flat map without
# fog, an order from the home sector to a planet of someone else opens the dialog with both
# lines filled, and the chance line changes as the number of fighters changes.
# Arguments: the game binary, the build folder.
set -u
BINARY=$1
BUILD_DIR=$2
source "$(dirname "$0")/lib_game.sh"

# The forecast lines of the dialog, in dialog units: x 7, y 110 and 119, 109 x 8.
ARRIVAL_LINE=(7 110 109 8)
CHANCE_LINE=(7 119 109 8)

# The rectangle of a dialog line in screen pixels (7/4 pixel per dialog unit): x0 y0 x1 y1.
line_box() {
  local window=$1 x=$2 y=$3 w=$4 h=$5
  window_geometry "$window" || fail "dialog window $window vanished"
  echo $((WX + x * 7 / 4)) $((WY + y * 7 / 4)) $((WX + (x + w) * 7 / 4)) $((WY + (y + h) * 7 / 4))
}

# True when the line shows text: more than one colour in its rectangle.
line_has_text() {
  local file=$1 colours
  shift
  colours=$(python3 "$SCREEN_PY" colours "$file" $(line_box "$@"))
  [ "$colours" -gt 1 ]
}

# A check for wait_until: the new shot of the dialog shows both forecast lines.
forecast_shown() {
  shot no-ships
  line_has_text "$SHOT" "$1" "${ARRIVAL_LINE[@]}" && line_has_text "$SHOT" "$1" "${CHANCE_LINE[@]}"
}

# A check for wait_until: the chance line of the new shot differs from the one of BEFORE.
chance_changed() {
  shot forty-fighters
  ! python3 "$SCREEN_PY" same "$2" "$SHOT" $(line_box "$1" "${CHANCE_LINE[@]}") >/dev/null 2>&1
}

# Sectors of the flat map whose centre shows a planet (something drawn on the black
# backdrop), from the shot; one "xy0" a line.
planet_sectors() {
  local file=$1 x y cx cy
  for x in $(seq 0 9); do
    for y in $(seq 0 9); do
      cx=$((GAME_X + 40 + 40 * x))
      cy=$((GAME_Y + 398 - 40 * y))
      python3 "$SCREEN_PY" drawn "$file" $((cx - 4)) $((cy - 4)) $((cx + 4)) $((cy + 4)) &&
        echo "$x${y}0"
    done
  done
  return 0
}

x_start
write_preferences
start_game_window "$BINARY"
new_game

step "the first turn shows the home sector"
point_at 600 460
settled_shot turn-start
turn_start=$SHOT
open_send_fleet_from_home "$turn_start"
close_dialog "$SEND_DIALOG" "the Send Fleet dialog, on Escape," xdotool key Escape
wait_no_dialog 30 || fail "a dialog stays open after Send Fleet"

step "an order to a planet of someone else"
mapfile -t planets < <(planet_sectors "$turn_start")
echo "planets seen: ${planets[*]:-none}"
dialog=""
for target in "${planets[@]}"; do
  [ "$target" = "$HOME_SECTOR" ] && continue
  try_fleet_order "$HOME_SECTOR" "$target" || continue
  dialog=$SEND_DIALOG
  echo "order from $HOME_SECTOR to the planet in $target"
  break
done
[ -n "$dialog" ] || fail "no planet but the home answered an order"
wait_focus "$dialog"
if ! wait_until 30 "the arrival and chance lines in Send Fleet" forecast_shown "$dialog"; then
  line_has_text "$SHOT" "$dialog" "${ARRIVAL_LINE[@]}" || fail "no arrival line in Send Fleet"
  fail "no chance line for a planet to take"
fi
no_ships=$SHOT

step "the chance follows the fighters"
click_control "$dialog" 76 61 40 14
xdotool key ctrl+a
xdotool type --delay 100 "40"
wait_until 30 "the chance line to change with 40 fighters" chance_changed "$dialog" "$no_ships" ||
  fail "the chance line did not change with 40 fighters"
close_dialog "$dialog" "the Send Fleet dialog, on Escape," xdotool key Escape
wait_no_dialog 30 || fail "a dialog stays open after Send Fleet"
quit_game
exit 0
