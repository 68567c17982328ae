#!/usr/bin/env bash
# The battle window in the real program: fifteen rounds are played (the 'a' key plays the
# human's moves), then F4 shows the battles: the list, the bars of the battle chosen in the
# map's dark with the sides' colours, and a step back to its start; a save writes the battles
# beside the game. Arguments: the game binary, the build folder.
set -u
BINARY=$1
BUILD_DIR=$2
TEST_NAME=battle_window
source "$(dirname "$0")/lib_game.sh"

ROUNDS=15

# The report of a turn's messages (its OK button in dialog units) is closed when it shows.
close_report() {
  local w
  w=$(dialogs_named Events | head -n1)
  [ -n "$w" ] || return 1
  click_control "$w" 116 179 28 14
  wait_gone "$w" 5 || fail "the report of the round's messages did not close on OK"
  return 0
}

# "End Turn", then the computers' turns, until the round number has changed and no report is
# left open; SHOT is then a shot of the new round.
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

x_start
write_preferences
printf '[Messages]\nOneReportPerRound=true\n[Autosave]\nEnabled=false\n' >"$GAME_DIR/vorquendalithsar.ini"
start_game_window "$BINARY"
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

step "F4 opens the battles"
point_at 200 200
sleep 0.2
xdotool key F4
window=$(wait_dialog "Battles" 10) || fail "F4 did not open the Battles window"
wait_focus "$window"
sleep 0.8
shot battles
python3 "$SCREEN_PY" png "$SHOT" "$BUILD_DIR/e2e-battle-window.png"
window_geometry "$window"
# The drawing (7, 102, 200 x 106 dialog units) holds the dark, the ghost bars, the bars and
# the texts: many colours once a battle is shown.
dx=$((WX + 7 * 7 / 4)) dy=$((WY + 102 * 7 / 4))
colours=$(python3 "$SCREEN_PY" colours "$SHOT" $((dx + 4)) $((dy + 4)) $((dx + 340)) $((dy + 180)))
echo "drawing: $colours colours"
[ "$colours" -gt 8 ] || fail "the battle drawing shows only $colours colours: no battle drawn"
end=$SHOT
step "|< shows the battle's start"
click_control "$window" 7 278 24 14
sleep 0.8
shot start
same_region "$end" "$SHOT" $((dx + 4)) $((dy + 4)) $((dx + 340)) $((dy + 180)) &&
  fail "the drawing did not change for the start of the battle"
xdotool key Escape
wait_gone "$window" 10 || fail "the Battles window did not close on Escape"
wait_no_dialog 5 || fail "a dialog stays open"

step "the battles are saved beside the game"
menu_choose $MENU_SAVE
chooser=$(wait_dialog "Save As" 20) || fail "the Save As file chooser did not show"
wait_focus "$chooser"
xdotool key ctrl+a
sleep 0.2
xdotool type --delay 20 "war"
sleep 0.3
xdotool key Return
wait_gone "$chooser" 10 || fail "the Save As file chooser did not close"
battles="$GAME_DIR/war.gam.battles"
for _ in $(seq 100); do
  [ -s "$battles" ] && break
  sleep 0.1
done
[ -s "$battles" ] || fail "no battle file beside the saved game: $(ls -la "$GAME_DIR")"
head -n1 "$battles" | grep -qx "Vorquendalithsar battles 1" || fail "the battle file has no header"
count=$(grep -c '^battle ' "$battles")
[ "$count" -gt 0 ] || fail "the battle file holds no battle"
echo "battle file: $count battles"

quit_game
exit 0
