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
source "$(dirname "$0")/lib_game.sh"

# The first cell away from the corner x 0..2, y 0..2 of the home and the cursor, as the digits
# x y 0, for which the check (cell_drawn or cell_empty) holds in the shot; sets CELL.
first_cell() {
  local shot=$1 check=$2 x y
  CELL=""
  for x in 3 4 5 6 7 8 9; do
    for y in 3 4 5 6 7 8 9; do
      "$check" "$shot" "$x${y}0" && { CELL="$x${y}0"; return 0; }
    done
  done
  return 1
}

# Fails unless the panel's Grid line, the digits of the sector under the cursor, is the one
# of the shot taken with the pointer on the planet. The game draws nothing when the cursor
# stays: two Tabs, each awaited, show that a whole tick with the pointer where it is has run.
expect_cursor_on_planet() {
  next_field
  next_field
  settled_shot "$1"
  same_region "$ON_PLANET" "$SHOT" "${GRID_LINE[@]}" || fail "the cursor left sector $PLANET $2"
}

x_start
write_preferences
start_game_window "$BINARY"
new_game
# Every key the map screen takes selects the sector "Send from" names, when it is the
# player's; the game writes 000 there at the start. Emptied, the field selects none, and the
# Tabs below change nothing but the caret.
type_in_field $SEND_FROM ""
# A cell drawn at the turn's start is a planet, but one that looks empty there may only not have
# been drawn again yet where a dialog was: the empty cell is chosen from a later frame.
settled_shot turn-start
turn_start=$SHOT
first_cell "$turn_start" cell_drawn || fail "no planet outside the home corner"
PLANET=$CELL

step "the pointer passes planet $PLANET and rests on an empty cell"
sector_centre "$PLANET"
point_at "$SECTOR_CX" "$SECTOR_CY"
# The Grid line changes only in a frame drawn with the pointer on the planet, after every
# dialog had gone: that frame covers the whole window, so its empty cells are empty.
wait_change "$turn_start" "the Grid line to change with the pointer on sector $PLANET" "${GRID_LINE[@]}"
settled_shot on-planet
ON_PLANET=$SHOT
first_cell "$ON_PLANET" cell_empty || fail "no empty cell outside the home corner"
EMPTY=$CELL
echo "planet $PLANET, empty cell $EMPTY"
sector_centre "$EMPTY"
point_at "$SECTOR_CX" "$SECTOR_CY"
expect_cursor_on_planet on-empty-cell "with the pointer on the empty cell $EMPTY"

step "F1 opens the help window, Escape closes it"
xdotool key F1
help=$(wait_dialog Help 30) || fail "F1 did not open the help window"
wait_focus "$help"
close_dialog "$help" "the help window, on Escape," xdotool key Escape
wait_no_dialog 30 || fail "a dialog stays open after the help window"
settled_shot after-help
expect_cursor_on_planet after-help "after the help window closed"

step "a click on the empty cell makes planet $PLANET the source"
shot before-click
click_game "$SECTOR_CX" "$SECTOR_CY"
# The source gets a marker on the map and its digits in the "Send from" field.
wait_change "$SHOT" "the Send from field to name the source" "${SEND_FROM_FIELD[@]}"
[ -z "$(visible_dialogs)" ] || fail "a dialog opened after the click on the empty cell"
settled_shot clicked
clicked=$SHOT
# The same digits typed into the field look the same: the click named the planet.
type_in_field $SEND_FROM "$PLANET"
next_field
settled_shot typed
same_region "$clicked" "$SHOT" "${SEND_FROM_FIELD[@]}" ||
  fail "the Send from field after the click does not show $PLANET"

quit_game
exit 0
