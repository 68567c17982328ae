#!/usr/bin/env bash
# The game window's close box and its end from outside, as a player meets them. Without a
# game the close box ends the program at once; during a game it asks "Quit"'s question: No
# keeps the game and its window, Yes ends it with exit code 0. A window destroyed from outside
# (xdotool windowclose) ends the program with exit code 0.
# Sourced by close_box.sh (no window manager) and close_box_wm.sh (openbox) after they set
# WINDOW_MANAGER to "" or "--wm". Arguments: the game binary, the build folder.
set -u
BINARY=$1
BUILD_DIR=$2
source "$(dirname "${BASH_SOURCE[0]}")/lib_game.sh"

# True once the game has ended; fails when a window of its dialogs shows up first (a question
# nobody should be asked).
ended_without_asking() {
  game_running || return 0
  [ -n "$(visible_dialogs)" ] && fail "a question came up: $(xdotool getwindowname "$(visible_dialogs | head -n1)")"
  return 1
}

# Waits up to 30 s for the game to end with exit code 0 without asking anything.
expect_exit_without_asking() {
  wait_until 30 "the game to end without asking" ended_without_asking || fail "the game still runs 30 s after $1"
  wait_game_exit 1 || fail "the game still runs after $1"
  [ "$GAME_EXIT" = 0 ] || fail "the game ended with exit code $GAME_EXIT after $1"
  echo "$1: ended with exit code 0, nothing asked"
}

# True once the close box had an effect: the game ended or one of its windows showed.
close_box_answered() {
  ! game_running || [ -n "$(visible_dialogs)" ]
}

# The close box during a game; prints the id of the question that must come.
close_box_question() {
  press_close_box_until close_box_answered 5
  wait_dialog "" 30 || fail "no question came after the close box during a game"
}

x_start $WINDOW_MANAGER
write_preferences

step "no game: the close box ends the program"
start_game_window "$BINARY"
press_close_box_until close_box_answered 5
expect_exit_without_asking "the close box without a game"

step "a game: the close box asks, No keeps the game and its window"
start_game_window "$BINARY"
new_game
settled_shot before-close
before_close=$SHOT
box=$(close_box_question) || exit 1
look close-question
answer_no "$box"
wait_no_dialog 30 || fail "a dialog stays open after No"
# The game draws again where the question was: it goes on.
settled_shot after-no
game_running || fail "the game ended after No"
xwininfo -id "$GAME_WINDOW" 2>/dev/null | grep -q IsViewable || fail "the game window went after No"
same_game_picture "$before_close" "$SHOT" || fail "the map, panel or round changed after No"
# The game goes on: its command menu opens and closes.
open_menu
close_dialog "$MENU" "the command menu, on Escape after No," xdotool key Escape

step "Yes ends the game with exit code 0"
box=$(close_box_question) || exit 1
answer_yes "$box"
wait_game_exit 30 || fail "the game still runs 30 s after the close box and Yes"
[ "$GAME_EXIT" = 0 ] || fail "the game ended with exit code $GAME_EXIT after the close box and Yes"

step "the window destroyed from outside during a game"
start_game_window "$BINARY"
new_game
xdotool windowclose "$GAME_WINDOW"
expect_exit_without_asking "the window destroyed from outside"
exit 0
