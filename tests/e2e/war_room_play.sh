#!/usr/bin/env bash
# The additions of a player's turn, played in the real window: a two-human game on a flat map
# with "Unknown Teritory" writes autosave.gam when the first human turn begins; Ctrl+S opens
# the save chooser; ending the first human's turn hides the map and shows "Player2, it is
# your turn." before the second human's messages; the autosaved game loads through Ctrl+O;
# after a Load or a New the turn that starts the game shows no hand-over box, while the next
# turn of the other human does, over a window that shows nothing of an empire; Ctrl+Q asks to
# quit. Arguments: the game binary, the build folder.
set -u
BINARY=$1
BUILD_DIR=$2
source "$(dirname "$0")/lib_game.sh"

SAVED_SIZE=9524718
AUTOSAVE="autosave.gam"

# Slots 0 and 1 human, 2 and 3 computers ("Blade"); "Plain 2D Map" and "Unknown Teritory".
write_hot_seat_preferences() {
  python3 - "$GAME_DIR/vexalune.prefs" <<'PY'
import sys
names = ["Player1", "Dirt", "Player2", "Stone", "Player3", "Ground", "Player4", "Sand",
         "Doraperem", "Oredean", "1010011010", "Cylon"]
data = b"".join(n.encode().ljust(21, b"\0") for n in names) + bytes([1, 1, 2, 2, 0, 0, 0x28, 0])
assert len(data) == 260
open(sys.argv[1], "wb").write(data)
PY
}

# The game window gets the keyboard: a click on an empty place of the panel.
focus_game() {
  click_game 620 200
}

# The box that hands the screen to Player2 comes before Player2's messages, over a window that
# shows nothing of an empire (no yellow label of the panel, the map as behind the first box);
# Return closes it and the messages follow.
hand_over_to_player2() {
  local what=$1 box yellow
  box=$(wait_dialog "Vorquendalithsar" 120) || fail "no hand-over box $what"
  shot hand-over
  [ -n "$(dialogs_named Events)" ] && fail "the second human's messages show before the hand-over box $what"
  # shellcheck disable=SC2046
  yellow=$(python3 "$SCREEN_PY" count "$SHOT" $(on_screen "${PANEL_AREA[@]}") yellow)
  [ "$yellow" = 0 ] || fail "$yellow yellow pixels of the panel show behind the hand-over box $what"
  if [ -z "${FIRST_HAND_OVER:-}" ]; then
    FIRST_HAND_OVER=$SHOT
  else
    same_region "$FIRST_HAND_OVER" "$SHOT" "${MAP_AREA[@]}" ||
      fail "the map behind the hand-over box $what is not the empty one of the first box"
  fi
  wait_focus "$box"
  close_dialog "$box" "the hand-over box, on Return," xdotool key Return
  read_events
}

# Ctrl+O, Yes to "Really abort current game?", the file typed into the chooser; the loaded
# game's first turn shows no window but its messages.
load_game() {
  local path=$1 box chooser
  focus_game
  xdotool key ctrl+o
  # A game runs: Load asks whether to abort it first.
  box=$(wait_dialog "" 20) || fail "Ctrl+O during a game asked nothing"
  answer_yes "$box"
  chooser=$(wait_dialog "Open" 30) || fail "Ctrl+O, Yes did not open the Open chooser"
  wait_focus "$chooser"
  type_file_name "$chooser" "the Open chooser" ctrl+l "$path"
  # A refusal, or a hand-over box, would show before the map screen takes input again.
  read_events
  wait_no_dialog 30 || fail "a dialog stays open after loading $path"
  game_running || fail "the game ended after loading $path"
}

x_start
write_hot_seat_preferences
start_game_window "$BINARY"
[ -e "$GAME_DIR/$AUTOSAVE" ] && fail "an autosave exists before any game"

new_game

step "the first human turn was autosaved"
wait_file "$GAME_DIR/$AUTOSAVE" 30 || fail "no $AUTOSAVE after the first human turn began"
gzip -t "$GAME_DIR/$AUTOSAVE" 2>/dev/null || fail "$AUTOSAVE is not a whole gzip stream"
size=$(gzip -dc "$GAME_DIR/$AUTOSAVE" | wc -c)
[ "$size" = "$SAVED_SIZE" ] || fail "$AUTOSAVE holds $size bytes uncompressed, not $SAVED_SIZE"
[ -s "$GAME_DIR/$AUTOSAVE.history" ] || fail "no history file beside $AUTOSAVE"
ls -l "$GAME_DIR"
first_autosave=$(stat -c %Y.%s "$GAME_DIR/$AUTOSAVE")
# The first human's turn, loaded again later while the second human has the screen.
cp "$GAME_DIR/$AUTOSAVE" "$GAME_DIR/first-turn.gam"

step "Ctrl+S opens the save chooser"
focus_game
xdotool key ctrl+s
chooser=$(wait_dialog "Save As" 30) || fail "Ctrl+S did not open the Save As chooser"
look ctrl-s-chooser
wait_focus "$chooser"
close_dialog "$chooser" "the Save As chooser, on Escape," xdotool key Escape
wait_no_dialog 30 || fail "a dialog stays open after the cancelled save"

step "the turn passes to the second human: the box comes first"
rm -f "$GAME_DIR/$AUTOSAVE"
end_turn
hand_over_to_player2 "after the first human's turn"
echo "second human: $EVENTS_CLOSED Events windows closed after the hand-over box"
wait_file "$GAME_DIR/$AUTOSAVE" 30 || fail "no $AUTOSAVE after the second human turn began"

step "the autosaved game loads"
load_game "$GAME_DIR/$AUTOSAVE"

step "the first human's turn loads while the second human has the screen: no box for it"
load_game "$GAME_DIR/first-turn.gam"

step "the menu's End Turn hands the screen over to the second human"
menu_choose $MENU_END_TURN
hand_over_to_player2 "after the menu's End Turn of the loaded game"

step "a new game while the second human has the screen: no box for its first turn"
menu_choose $MENU_NEW
box=$(wait_dialog "" 20) || fail "New during a game asked nothing"
answer_yes "$box"
dialog=$(wait_dialog "Dialog" 30) || fail "the new game dialog did not open"
wait_focus "$dialog"
close_dialog "$dialog" "the new game dialog, on OK," click_control "$dialog" 7 222 50 14
read_events

step "End Turn in the new game hands the screen over to the second human"
end_turn
hand_over_to_player2 "after the first turn of the new game"

focus_game
quit_game_by_keys
exit 0
