#!/usr/bin/env bash
# The added windows in the real program: thirty rounds are played (the 'a' key plays the
# human's moves, the round's messages come in one report as the settings file asks), then F1
# shows the help, F3 the messages and F2 the overview with the graphs of thirty rounds; a save
# writes the history file beside the game. Arguments: the game binary, the build folder.
set -u
BINARY=$1
BUILD_DIR=$2
TEST_NAME=war_room_windows
source "$(dirname "$0")/lib_game.sh"

ROUNDS=30

# The report of a turn's messages (its OK button in dialog units) is closed when it shows.
close_report() {
  local w
  w=$(dialogs_named Events | head -n1)
  [ -n "$w" ] || return 1
  [ "$REPORTS" = 0 ] && look report
  REPORTS=$((REPORTS + 1))
  click_control "$w" 116 179 28 14
  wait_gone "$w" 5 || fail "the report of the round's messages did not close on OK"
  return 0
}

# "End Turn", then the computers' turns, until the round number has changed from the one in
# the shot and no report is left open; SHOT is then a shot of the new round.
play_round() {
  local before=$1 deadline=$((SECONDS + 60))
  end_turn
  while [ $SECONDS -lt $deadline ]; do
    close_report && continue
    shot round
    if ! same_region "$before" "$SHOT" "${ROUND_FIELD[@]}"; then
      sleep 0.3
      close_report || return 0
    fi
    sleep 0.1
  done
  fail "the round did not change within 60 s of End Turn"
}

# Opens a window with a function key over the map, checks its caption, and leaves its id
# in OPENED.
open_with_key() {
  local key=$1 caption=$2
  step "$key opens $caption"
  point_at 200 200
  sleep 0.2
  xdotool key "$key"
  OPENED=$(wait_dialog "$caption" 10) || fail "$key did not open the $caption window"
  wait_focus "$OPENED"
  sleep 0.5
}

close_with_escape() {
  xdotool key Escape
  wait_gone "$1" 10 || fail "the window did not close on Escape"
  wait_no_dialog 5 || fail "a dialog stays open"
}

x_start
write_preferences
printf '[Messages]\nOneReportPerRound=true\n[Autosave]\nEnabled=false\n' >"$GAME_DIR/vorquendalithsar.ini"
start_game_window "$BINARY"
REPORTS=0
step "new game"
menu_choose $MENU_NEW
dialog=$(wait_dialog "Dialog" 20) || fail "the new game dialog did not open"
wait_focus "$dialog"
click_control "$dialog" 7 222 50 14
wait_gone "$dialog" 20 || fail "the new game dialog did not close on OK"
sleep 1
close_report
shot round-1

for round in $(seq 2 $ROUNDS); do
  step "round $round"
  point_at 200 200
  keys_slowly a
  play_round "$SHOT"
  game_running || fail "the game ended in round $round"
done
echo "$REPORTS reports of the round's messages closed"
[ "$REPORTS" -gt 0 ] || fail "no round showed its messages in one report"

open_with_key F1 Help
shot help
help_shot=$SHOT
python3 "$SCREEN_PY" png "$SHOT" "$BUILD_DIR/e2e-war-room-help.png"
window_geometry "$OPENED"
[ "$WW" -gt 400 ] && [ "$WH" -gt 300 ] || fail "the help window is only $WW x $WH"
python3 "$SCREEN_PY" drawn "$help_shot" "$WX" "$WY" $((WX + WW - 1)) $((WY + WH - 1)) ||
  fail "the help window shows nothing"
close_with_escape "$OPENED"

open_with_key F3 Messages
shot messages
close_with_escape "$OPENED"

open_with_key F2 Overview
shot overview
python3 "$SCREEN_PY" png "$SHOT" "$BUILD_DIR/e2e-war-room-overview.png"
window_geometry "$OPENED"
# The three graphs lie side by side below the lists: each holds the dark plot, the grid, the
# lines and the legend in several colours.
for graph in 0 1 2; do
  gx=$((WX + (7 + 137 * graph) * 7 / 4))
  gy=$((WY + 203 * 7 / 4))
  colours=$(python3 "$SCREEN_PY" colours "$SHOT" $((gx + 10)) $((gy + 10)) $((gx + 220)) $((gy + 260)))
  echo "graph $graph: $colours colours"
  [ "$colours" -gt 20 ] || fail "graph $graph shows only $colours colours: no lines drawn"
done
close_with_escape "$OPENED"

step "the history is saved beside the game"
menu_choose $MENU_SAVE
chooser=$(wait_dialog "Save As" 20) || fail "the Save As file chooser did not show"
wait_focus "$chooser"
xdotool key ctrl+a
sleep 0.2
xdotool type --delay 20 "war"
sleep 0.3
xdotool key Return
wait_gone "$chooser" 10 || fail "the Save As file chooser did not close"
for _ in $(seq 100); do
  [ -s "$GAME_DIR/war.gam.history" ] && break
  sleep 0.1
done
history="$GAME_DIR/war.gam.history"
[ -s "$history" ] || fail "no history file beside the saved game: $(ls -la "$GAME_DIR")"
samples=$(grep -c '^sample ' "$history")
[ "$samples" = "$ROUNDS" ] || fail "the history holds $samples samples, not $ROUNDS"
grep -q '^message ' "$history" || fail "the history holds no message"
echo "history: $samples samples, $(grep -c '^message ' "$history") messages"

quit_game
exit 0
