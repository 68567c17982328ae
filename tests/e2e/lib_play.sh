#!/usr/bin/env bash
# One game as a player plays it: new game, a fleet order from the home sector, the command
# menu closed by a click on the map, "End Turn" and the computers' moves, then Quit.
# Sourced by play_game.sh (no window manager) and play_game_wm.sh (openbox) after they set
# WINDOW_MANAGER to "" or "--wm". Arguments: the game binary, the build folder.
set -u
BINARY=$1
BUILD_DIR=$2
source "$(dirname "${BASH_SOURCE[0]}")/lib_game.sh"

start_at_first_turn
turn_start=$TURN_START

step "a click on a sector other than the cursor's picks it"
# The first click makes the sector the source (the panel's "Send from" names it), the second
# click on it gives the source up again; the cursor stays on it and the panel shows it. Far
# from the corner x 0..2, y 0..2 where the home and the cursor are, a sector with something
# drawn in its cell (empty cells cannot be picked).
FAR_SECTOR=$(find_planet "$turn_start") || fail "no planet in the far corner of the map"
echo "clicking sector $FAR_SECTOR"
sector_centre "$FAR_SECTOR"
click_game "$SECTOR_CX" "$SECTOR_CY"
wait_change "$turn_start" "the Send from field to name sector $FAR_SECTOR" "${SEND_FROM_FIELD[@]}"
settled_shot picked
picked=$SHOT
click_game "$SECTOR_CX" "$SECTOR_CY"
# Given up, the source loses its marker on the map.
wait_change "$picked" "the source marker to go from sector $FAR_SECTOR" "${MAP_AREA[@]}"
settled_shot given-up
given_up=$SHOT
same_region "$turn_start" "$given_up" "${GRID_LINE[@]}" &&
  fail "the panel's Grid line still names the sector of the turn's start"
[ -z "$(visible_dialogs)" ] || fail "a dialog opened after two clicks on sector $FAR_SECTOR"
# The same digits typed into the field look the same: the click named the sector.
type_in_field $SEND_FROM "$FAR_SECTOR"
next_field
settled_shot typed-sector
same_region "$given_up" "$SHOT" "${SEND_FROM_FIELD[@]}" ||
  fail "the Send from field after the click on sector $FAR_SECTOR does not show $FAR_SECTOR"

open_send_fleet_from_home "$turn_start"
send_fighters "$SEND_DIALOG" 5

expect_ships_left_home "$turn_start" 5

step "a click on the map closes the command menu and does nothing else"
# The click lands on the sector under the cursor, so that a click that got through would
# select it (a marker on the map and the "Send from" field change).
settled_shot before-menu
before_menu=$SHOT
open_menu
close_dialog "$MENU" "the command menu, after a click on the map," click_game "$SECTOR_CX" "$SECTOR_CY"
# A click that got through would be taken in the tick after the menu: two clicks on the
# AUTOMOVE fields, each awaited, show that it has run.
wait_map_screen
wait_map_screen
[ -z "$(visible_dialogs)" ] || fail "a dialog opened after the click outside the menu"
game_running || fail "the game ended after the click outside the menu"
settled_shot after-menu
# The caret moved between the AUTOMOVE fields, away from "Send from".
same_region "$before_menu" "$SHOT" "${ROUND_FIELD[@]}" "${MAP_AREA[@]}" "${UPPER_PANEL[@]}" \
  "${SEND_FROM_FIELD[@]}" ||
  fail "the map, panel or round changed after the click outside the command menu"

step "end the turn: the computers move and the round number changes"
settled_shot before-end-turn
before_end=$SHOT
end_turn
wait_round_change "$before_end" 120 || fail "the round number did not change after End Turn"
# The upper panel shows the sector under the cursor: the home before, and in the new round the
# home again, which has produced meanwhile, or the planet under the pointer. The map alone need
# not change: where the pointer rests on an empty cell the cursor stays home, and the
# computers' first moves show nowhere on it.
same_region "$before_end" "$SHOT" "${MAP_AREA[@]}" "${UPPER_PANEL[@]}" &&
  fail "neither the map nor the home sector's figures changed in the new round"
read_events
game_running || fail "the game ended during the round"

quit_game
exit 0
