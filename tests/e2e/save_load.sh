#!/usr/bin/env bash
# Saving and loading through the command menu and the file choosers: the saved file is the
# game's gzip stream; after a turn has passed, loading it brings back the round and the map
# as they were, also when a FIFO stands where its history was (not waited on, left in place);
# Load during a game asks first, and No keeps the game and opens no chooser; a file cut in half
# and a text file are refused with a message and the game goes on as it was. Arguments: the game
# binary, the build folder.
set -u
BINARY=$1
BUILD_DIR=$2
source "$(dirname "$0")/lib_game.sh"

SAVED_SIZE=9524718
MAGIC="Vorquendalithsar 0.5"

# "Commands", "Load" during a game: the question whether to abort it comes first. Sets BOX.
load_question() {
  menu_choose $MENU_LOAD
  BOX=$(wait_dialog "" 20) || fail "no question came after Load during a game"
  [ -z "$(dialogs_named Open)" ] || fail "the Open file chooser showed before the question"
  look load-question
}

# "Commands", "Load", Yes to the question, the path typed into the chooser's location field.
# With "beside-fifo": a FIFO stands beside the file, which the location field's completion lists,
# and the first Return then only closes that list.
load_file() {
  local path=$1 beside=${2:-}
  step "load $(basename "$path")${beside:+ ($beside)}"
  load_question
  answer_yes "$BOX"
  local chooser
  chooser=$(wait_dialog "Open" 30) || fail "the Open file chooser did not show"
  wait_focus "$chooser"
  if [ "$beside" != beside-fifo ]; then
    type_file_name "$chooser" "the Open file chooser" ctrl+l "$path"
    return
  fi
  remember_dialog "$chooser"
  xdotool key ctrl+l
  xdotool type --delay 20 "$path"
  look file-chooser
  xdotool key Return
  wait_gone "$chooser" 5 && return
  look completion-list
  xdotool key Return
  wait_gone "$chooser" 30 || fail "the Open file chooser, on Return, did not close"
}

# A refused file: a message box shows; OK; the game goes on with the picture it had.
expect_refusal() {
  local before=$1 what=$2
  local box
  box=$(wait_dialog "Vorquendalithsar" 30) || fail "no message came for $what"
  look refusal
  wait_focus "$box"
  close_dialog "$box" "the message about $what, on Return," xdotool key Return
  wait_no_dialog 30 || fail "a dialog stays open after the message about $what"
  game_running || fail "the game ended after loading $what"
  settled_shot "after-$what"
  same_game_picture "$before" "$SHOT" || fail "the game changed after loading $what"
}

x_start
write_preferences
start_game_window "$BINARY"
new_game

step "save"
menu_choose $MENU_SAVE
chooser=$(wait_dialog "Save As" 30) || fail "the Save As file chooser did not show"
wait_focus "$chooser"
type_file_name "$chooser" "the Save As file chooser" ctrl+a "first"
saved="$GAME_DIR/first.gam"
wait_file "$saved" 30 || fail "no file $saved after saving: $(ls -la "$GAME_DIR")"
wait_no_dialog 30 || fail "a dialog stays open after saving"
settled_shot saved
at_save=$SHOT
focus_at_save=$FIELD_FOCUS

step "the saved file"
gzip -t "$saved" 2>/dev/null || fail "$saved is not a whole gzip stream"
size=$(gzip -dc "$saved" | wc -c)
[ "$size" = "$SAVED_SIZE" ] || fail "$saved holds $size bytes uncompressed, not $SAVED_SIZE"
magic=$(gzip -dc "$saved" | head -c ${#MAGIC})
[ "$magic" = "$MAGIC" ] || fail "$saved starts with '$magic', not '$MAGIC'"
echo "saved: $(stat -c %s "$saved") bytes, $size uncompressed, starting with '$magic'"

step "a turn passes"
end_turn
wait_round_change "$at_save" 120 || fail "the round number did not change after End Turn"
read_events
settled_shot next-round
same_region "$at_save" "$SHOT" "${ROUND_FIELD[@]}" && fail "the round shown did not change"
at_next_round=$SHOT

step "load, No: the game goes on and no chooser opens"
load_question
answer_no "$BOX"
wait_dialog "Open" 3 >/dev/null && fail "the Open file chooser showed after No"
wait_no_dialog 5 || fail "a dialog stays open after No"
settled_shot after-no
same_game_picture "$at_next_round" "$SHOT" || fail "the game changed after Load, No"

load_file "$saved"
read_events
wait_no_dialog 30 || fail "a dialog stays open after loading"
# The caret is not part of the game: it goes back to the field it was in at saving.
focus_field "$focus_at_save"
settled_shot loaded
same_game_picture "$at_save" "$SHOT" ||
  fail "the round, map or panel after loading differ from those at saving"
loaded=$SHOT

step "a FIFO as the history"
history="$saved.history"
[ -f "$history" ] || fail "no history $history beside the saved game"
rm -f "$history"
mkfifo "$history"
end_turn
wait_round_change "$loaded" 120 || fail "the round number did not change after End Turn"
read_events
load_file "$saved" beside-fifo
read_events
wait_no_dialog 30 || fail "a dialog stays open after loading beside a FIFO"
focus_field "$focus_at_save"
settled_shot loaded-beside-fifo
same_game_picture "$at_save" "$SHOT" || fail "the game beside a FIFO history did not load"
[ -p "$history" ] || fail "the FIFO history was replaced: $(ls -l "$history")"
grep -q "$(basename "$history") is not a regular file" "$E2E_TMP/game.log" ||
  fail "the FIFO history was not reported: $(cat "$E2E_TMP/game.log")"
rm -f "$history"

half="$GAME_DIR/half.gam"
head -c $(($(stat -c %s "$saved") / 2)) "$saved" >"$half"
load_file "$half"
expect_refusal "$loaded" "the file cut in half"

text="$GAME_DIR/notes.gam"
printf 'Fleet orders for the next round:\nsend 20 fighters to Sand\n' >"$text"
load_file "$text"
expect_refusal "$loaded" "a text file"

quit_game
exit 0
