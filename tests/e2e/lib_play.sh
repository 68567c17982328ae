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

# The "Send from" field of the panel (its text, above the bottom edge).
SEND_FROM_FIELD=(487 309 521 320)
# The "Grid:" line of the panel: the digits of the sector under the cursor.
GRID_LINE=(505 50 560 62)

# A sector of the flat map far from the corner x 0..2, y 0..2 where the home and the cursor
# are, with something drawn in its cell (empty cells cannot be picked); sets FAR_SECTOR.
far_sector() {
  local x y cx cy
  for x in 9 8 7 6 5; do
    for y in 9 8 7 6 5; do
      cx=$((GAME_X + 40 + 40 * x)) cy=$((GAME_Y + 400 - 40 * y))
      if python3 "$SCREEN_PY" drawn "$1" $((cx - 6)) $((cy - 6)) $((cx + 6)) $((cy + 6)); then
        FAR_SECTOR="$x${y}0"
        return 0
      fi
    done
  done
  return 1
}

step "a click on a sector other than the cursor's picks it"
# The first click makes the sector the source (the panel's "Send from" names it), the second
# click on it gives the source up again; the cursor stays on it and the panel shows it.
far_sector "$turn_start" || fail "no planet in the far corner of the map"
echo "clicking sector $FAR_SECTOR"
sector_centre "$FAR_SECTOR"
click_game "$SECTOR_CX" "$SECTOR_CY"
sleep 1
shot picked
same_region "$turn_start" "$SHOT" "${SEND_FROM_FIELD[@]}" &&
  fail "the Send from field did not change after a click on sector $FAR_SECTOR"
click_game "$SECTOR_CX" "$SECTOR_CY"
sleep 1
shot given-up
given_up=$SHOT
same_region "$turn_start" "$given_up" "${GRID_LINE[@]}" &&
  fail "the panel's Grid line still names the sector of the turn's start"
[ -z "$(visible_dialogs)" ] || fail "a dialog opened after two clicks on sector $FAR_SECTOR"
# The same digits typed into the field look the same: the click named the sector.
click_game 500 315
keys_slowly BackSpace BackSpace BackSpace "${FAR_SECTOR:0:1}" "${FAR_SECTOR:1:1}" 0 Tab
shot typed-sector
same_region "$given_up" "$SHOT" "${SEND_FROM_FIELD[@]}" ||
  fail "the Send from field after the click on sector $FAR_SECTOR does not show $FAR_SECTOR"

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
