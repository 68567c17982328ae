#!/usr/bin/env bash
# A whole turn by keys alone, without a window manager and with the pointer away from the
# map: n and h move the cursor from sector to sector, Space makes the home the source, n goes
# on to the next sector the map shows and Space opens Send Fleet for it, 5 and Return send
# five fighters, h shows fewer ships at home, Ctrl+E ends the turn and the round changes,
# Ctrl+Q and Alt+Y end the game. Arguments: the game binary, the build folder.
set -u
BINARY=$1
BUILD_DIR=$2
WINDOW_MANAGER=""
source "$(dirname "$0")/lib_game.sh"

# Types a key of the map and waits until the rectangles show its effect.
map_key() {
  local key=$1 what=$2 before
  shift 2
  settled_shot before-key
  before=$SHOT
  xdotool key "$key"
  wait_change "$before" "$what" "$@"
}

start_at_first_turn
# The pointer rests on the panel: what moves the cursor is the keys.
point_at 620 200

step "n and h move the cursor away from the home and back"
map_key n "the Grid line to show the next sector" "${GRID_LINE[@]}"
map_key h "the Grid line to show the home again" "${GRID_LINE[@]}"
settled_shot home-before
HOME_SHOT=$SHOT

step "Space makes the home the source"
# The map shows the source's grey marker ("Send from" may hold the home's digits already).
map_key space "the map to mark the home as the source" "${MAP_AREA[@]}"

step "n goes to the next sector, Space opens Send Fleet for it"
map_key n "the Grid line to show the target" "${GRID_LINE[@]}"
xdotool key space
dialog=$(wait_dialog "Send Fleet" 30) || fail "Space on the second sector did not open Send Fleet"
look send-fleet-by-keys
wait_focus "$dialog"
xdotool key 5
close_dialog "$dialog" "Send Fleet, on Return," xdotool key Return
wait_no_dialog 30 || fail "a dialog stays open after Send Fleet"

step "the home shows five fighters fewer"
# After a send the cursor is on sector 000, drawn before the fleet left: when that is the
# home, n moves away first, so that h draws the home again.
settled_shot after-send
if same_region "$HOME_SHOT" "$SHOT" "${GRID_LINE[@]}"; then
  map_key n "the Grid line to show another sector" "${GRID_LINE[@]}"
fi
map_key h "the Grid line to show the home" "${GRID_LINE[@]}"
settled_shot home-after
same_region "$HOME_SHOT" "$SHOT" "${GRID_LINE[@]}" || fail "h did not bring the cursor to the home"
same_region "$HOME_SHOT" "$SHOT" "${SHIPS_LINE[@]}" && fail "the home's ships did not change after the send"

step "Ctrl+E ends the turn"
before=$SHOT
xdotool key ctrl+e
wait_round_change "$before" 120 || fail "the round did not change within 120 s of Ctrl+E"
read_events

quit_game_by_keys
exit 0
