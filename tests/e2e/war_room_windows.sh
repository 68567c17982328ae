#!/usr/bin/env bash
# The added windows in the real program: thirty rounds are played (the 'a' key plays the
# human's moves, the round's messages come in one report as the settings file asks), then F1
# shows the help, F3 the messages and F2 the overview with the graphs of thirty rounds; a save
# writes the history file beside the game. Arguments: the game binary, the build folder.
set -u
BINARY=$1
BUILD_DIR=$2
source "$(dirname "$0")/lib_game.sh"

ROUNDS=30

# Opens a window with a function key over the map, checks its caption, and leaves its id
# in OPENED.
open_with_key() {
  local key=$1 caption=$2
  step "$key opens $caption"
  point_at 200 200
  xdotool key "$key"
  OPENED=$(wait_dialog "$caption" 30) || fail "$key did not open the $caption window"
  wait_focus "$OPENED"
  window_geometry "$OPENED"
}

close_with_escape() {
  close_dialog "$1" "the window, on Escape," xdotool key Escape
  wait_no_dialog 30 || fail "a dialog stays open"
}

# A check for wait_until: the new shot shows something drawn in the whole window WX WY WW WH.
window_drawn() {
  shot "$1"
  python3 "$SCREEN_PY" drawn "$SHOT" "$WX" "$WY" $((WX + WW - 1)) $((WY + WH - 1))
}

# A check for wait_until: the new shot shows the three graphs of the overview, side by side
# below the lists, each with the dark plot, the grid, the lines and the legend in several
# colours (GRAPH_COLOURS lists how many).
graphs_drawn() {
  local graph gx gy colours
  shot overview
  GRAPH_COLOURS=""
  for graph in 0 1 2; do
    gx=$((WX + (7 + 137 * graph) * 7 / 4))
    gy=$((WY + 203 * 7 / 4))
    colours=$(python3 "$SCREEN_PY" colours "$SHOT" $((gx + 10)) $((gy + 10)) $((gx + 220)) $((gy + 260)))
    GRAPH_COLOURS+=" $colours"
    [ "$colours" -gt 20 ] || return 1
  done
}

x_start
new_game_one_report
play_rounds $ROUNDS
echo "$REPORTS reports of the round's messages closed"
[ "$REPORTS" -gt 0 ] || fail "no round showed its messages in one report"

open_with_key F1 Help
[ "$WW" -gt 400 ] && [ "$WH" -gt 300 ] || fail "the help window is only $WW x $WH"
wait_until 30 "the help window to show its text" window_drawn help || fail "the help window shows nothing"
python3 "$SCREEN_PY" png "$SHOT" "$BUILD_DIR/e2e-war-room-help.png"
close_with_escape "$OPENED"

open_with_key F3 Messages
wait_until 30 "the messages window to show its text" window_drawn messages ||
  fail "the messages window shows nothing"
close_with_escape "$OPENED"

open_with_key F2 Overview
wait_until 30 "the overview's three graphs with their lines" graphs_drawn ||
  fail "the graphs show only$GRAPH_COLOURS colours: no lines drawn"
echo "graphs:$GRAPH_COLOURS colours"
python3 "$SCREEN_PY" png "$SHOT" "$BUILD_DIR/e2e-war-room-overview.png"
close_with_escape "$OPENED"

step "the history is saved beside the game"
menu_choose $MENU_SAVE
chooser=$(wait_dialog "Save As" 30) || fail "the Save As file chooser did not show"
wait_focus "$chooser"
type_file_name "$chooser" "the Save As file chooser" ctrl+a "war"
history="$GAME_DIR/war.gam.history"
wait_file "$history" 30 || fail "no history file beside the saved game: $(ls -la "$GAME_DIR")"
samples=$(grep -c '^sample ' "$history")
[ "$samples" = "$ROUNDS" ] || fail "the history holds $samples samples, not $ROUNDS"
grep -q '^message ' "$history" || fail "the history holds no message"
echo "history: $samples samples, $(grep -c '^message ' "$history") messages"

quit_game
exit 0
