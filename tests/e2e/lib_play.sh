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

open_send_fleet_from_home "$turn_start"
send_fighters "$SEND_DIALOG" 5

expect_ships_left_home "$turn_start" 5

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
