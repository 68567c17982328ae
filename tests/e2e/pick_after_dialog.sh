#!/usr/bin/env bash
# The sector under the pointer after a dialog. When a dialog has gone the window is drawn
# again, over the picking image that shares its back buffer; the next pick must not read the
# picture instead (its black backdrop would name sector 000). On the flat map an empty cell
# names no sector and keeps the cursor where it was: with the pointer resting on one, the
# cursor stays on the planet it last passed while F1's help window opens and closes, and a
# click there then makes that planet the source. Arguments: the game binary, the build folder.
set -u
BINARY=$1
BUILD_DIR=$2
TEST_NAME=pick_after_dialog
source "$(dirname "$0")/lib_game.sh"

# The "Send from" field of the panel (its text, above the bottom edge).
SEND_FROM_FIELD=(487 309 521 320)
# The "Grid:" line of the panel: the digits of the sector under the cursor.
GRID_LINE=(505 50 560 62)

# True when something is drawn in the middle of the cell of sector x y of the shot.
cell_drawn() {
  sector_centre "$2${3}0"
  python3 "$SCREEN_PY" drawn "$1" $((GAME_X + SECTOR_CX - 6)) $((GAME_Y + SECTOR_CY - 6)) \
    $((GAME_X + SECTOR_CX + 6)) $((GAME_Y + SECTOR_CY + 6))
}

# A planet away from the corner x 0..2, y 0..2 of the home and the cursor (PLANET) and an empty
# cell (EMPTY), both as the digits x y 0.
planet_and_empty_cell() {
  local x y
  PLANET="" EMPTY=""
  for x in 3 4 5 6 7 8 9; do
    for y in 3 4 5 6 7 8 9; do
      if cell_drawn "$1" $x $y; then
        [ -z "$PLANET" ] && PLANET="$x${y}0"
      else
        [ -z "$EMPTY" ] && EMPTY="$x${y}0"
      fi
    done
  done
  [ -n "$PLANET" ] && [ -n "$EMPTY" ]
}

# Fails unless the panel's Grid line, the digits of the sector under the cursor, is the one
# of the shot taken with the pointer on the planet.
expect_cursor_on_planet() {
  shot "$1"
  same_region "$ON_PLANET" "$SHOT" "${GRID_LINE[@]}" || fail "the cursor left sector $PLANET $2"
}

x_start
write_preferences
start_game_window "$BINARY"
new_game
# The cells are told apart once the window has been drawn again where the dialogs were.
settled_shot turn-start
turn_start=$SHOT
planet_and_empty_cell "$turn_start" || fail "no planet and no empty cell outside the home corner"
echo "planet $PLANET, empty cell $EMPTY"

step "the pointer passes planet $PLANET and rests on the empty cell $EMPTY"
sector_centre "$PLANET"
point_at "$SECTOR_CX" "$SECTOR_CY"
sleep 1
shot on-planet
ON_PLANET=$SHOT
same_region "$turn_start" "$ON_PLANET" "${GRID_LINE[@]}" &&
  fail "the Grid line did not change with the pointer on sector $PLANET"
sector_centre "$EMPTY"
point_at "$SECTOR_CX" "$SECTOR_CY"
sleep 1
expect_cursor_on_planet on-empty-cell "with the pointer on the empty cell $EMPTY"

step "F1 opens the help window, Escape closes it"
xdotool key F1
help=$(wait_dialog Help 10) || fail "F1 did not open the help window"
wait_focus "$help"
sleep 1
xdotool key Escape
wait_gone "$help" 10 || fail "the help window did not close on Escape"
wait_no_dialog 5 || fail "a dialog stays open after the help window"
sleep 1
expect_cursor_on_planet after-help "after the help window closed"

step "a click on the empty cell makes planet $PLANET the source"
click_game "$SECTOR_CX" "$SECTOR_CY"
sleep 1
[ -z "$(visible_dialogs)" ] || fail "a dialog opened after the click on the empty cell"
shot clicked
clicked=$SHOT
# The same digits typed into the field look the same: the click named the planet.
click_game 500 315
keys_slowly BackSpace BackSpace BackSpace "${PLANET:0:1}" "${PLANET:1:1}" 0 Tab
shot typed
same_region "$clicked" "$SHOT" "${SEND_FROM_FIELD[@]}" ||
  fail "the Send from field after the click does not show $PLANET"

quit_game
exit 0
