#!/usr/bin/env bash
# A fleet order from the keyboard alone: the "Send from" and "Send to" fields and Enter open
# "Send Fleet" with the focus in "Fighters to send", so that 5 and Return send five fighters;
# right after the send, Enter in "Send to" opens "Send Fleet" again for the same order.
# Sourced by send_fleet_keys.sh (no window manager) and send_fleet_keys_wm.sh (openbox) after
# they set WINDOW_MANAGER to "" or "--wm". Arguments: the game binary, the build folder.
set -u
BINARY=$1
BUILD_DIR=$2
source "$(dirname "${BASH_SOURCE[0]}")/lib_game.sh"

start_at_first_turn
open_send_fleet_from_home "$TURN_START"
step "5 and Return, typed as soon as Send Fleet shows"
wait_focus "$SEND_DIALOG"
# GTK takes the two keys in their order.
xdotool key 5
look typed-five
close_dialog "$SEND_DIALOG" "Send Fleet, on Return," xdotool key Return
wait_no_dialog 30 || fail "a dialog stays open after Send Fleet"
expect_ships_left_home "$TURN_START" 5

step "Enter in Send to right after the send opens Send Fleet again"
focus_field $SEND_TO
xdotool key Return
FIELD_FOCUS=0
again=$(wait_dialog "Send Fleet" 30) || fail "a second Enter in Send to did not open Send Fleet"
look send-fleet-again
wait_focus "$again"
close_dialog "$again" "the second Send Fleet, on Escape," xdotool key Escape
wait_no_dialog 30 || fail "a dialog stays open after the second Send Fleet"
game_running || fail "the game ended after the second order"

quit_game
exit 0
