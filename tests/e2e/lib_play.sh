#!/usr/bin/env bash
# One game as a player plays it: new game, a fleet order from the home sector, the command
# menu closed by a click on the map, "End Turn" and the computers' moves, then Quit.
# Sourced by play_game.sh (no window manager) and play_game_wm.sh (openbox) after they set
# WINDOW_MANAGER to "" or "--wm". Arguments: the game binary, the build folder.
set -u
BINARY=$1
BUILD_DIR=$2
source "$(dirname "${BASH_SOURCE[0]}")/lib_game.sh"

# The "Ships:" line of the panel: the ships in the sector under the cursor.
SHIPS_LINE=(505 90 625 104)

# Screen centre of a sector of the flat map: columns x from the left, rows y from the bottom.
sector_centre() {
  local s=$1
  SECTOR_CX=$((40 + 40 * ${s:0:1}))
  SECTOR_CY=$((400 - 40 * ${s:1:1}))
}

x_start $WINDOW_MANAGER
write_preferences
start_game_window "$BINARY"
new_game

step "the first turn shows the home sector"
shot turn-start
turn_start=$SHOT

open_send_fleet_from_home "$turn_start"
send_fighters "$SEND_DIALOG" 5

step "the fleet left the home sector"
sector_centre "$HOME_SECTOR"
point_at 300 300
sleep 0.3
point_at "$SECTOR_CX" "$SECTOR_CY"
sleep 1
shot after-send
same_region "$turn_start" "$SHOT" "${SHIPS_LINE[@]}" &&
  fail "the ships of home sector $HOME_SECTOR did not change after sending 5 fighters"

step "a click on the map closes the command menu and does nothing else"
# The click lands on the sector under the cursor, so that a click that got through would
# select it (a marker on the map and the "Send from" field change).
shot before-menu
before_menu=$SHOT
open_menu
click_game "$SECTOR_CX" "$SECTOR_CY"
wait_gone "$MENU" 2 || fail "the command menu is still open 2 s after a click on the map"
sleep 1
[ -z "$(visible_dialogs)" ] || fail "a dialog opened after the click outside the menu"
game_running || fail "the game ended after the click outside the menu"
shot after-menu
same_game_picture "$before_menu" "$SHOT" ||
  fail "the map, panel or round changed after the click outside the command menu"

step "end the turn: the computers move and the round number changes"
shot before-end-turn
before_end=$SHOT
end_turn
wait_round_change "$before_end" 120 || fail "the round number did not change after End Turn"
same_region "$before_end" "$SHOT" "${MAP_AREA[@]}" &&
  fail "the map did not change in the new round"
read_events
game_running || fail "the game ended during the round"

quit_game
exit 0
