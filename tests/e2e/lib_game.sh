#!/usr/bin/env bash
# Helpers of the tests that play the game: screenshots, clicks in the game window and in the
# game's dialogs, a new flat-map game, the player's fleet order, the end of a turn and Quit.
# Source it after setting BUILD_DIR and TEST_NAME; it sources lib_x.sh.
#
# Positions in the game window are those of its 640 x 480 design (the window is 639 x 479, so
# they are window pixels). Dialog controls are placed at 7/4 pixel per dialog unit.

source "$(dirname "${BASH_SOURCE[0]}")/lib_x.sh"

SCREEN_PY="$(dirname "${BASH_SOURCE[0]}")/screen.py"
FAILURE_DIR="$BUILD_DIR/e2e-failures"
DIALOG_CLASS="vorquendalithsar-dialogs"
SHOT_COUNT=0
LAST_SHOT=""
GAME_X=0
GAME_Y=0
GAME_WINDOW=""
STEP="start"

# Regions of the game window compared between screenshots (x0 y0 x1 y1, inclusive). The
# frames-per-second field is left out: it shows a measurement, not the game.
ROUND_FIELD=(30 3 102 18)
MAP_AREA=(18 18 422 422)
PANEL_AREA=(425 0 638 478)

step() {
  STEP="$*"
  echo "--- ${SECONDS}s: $STEP"
}

# The failure message, what is on screen and the game's output; the last screenshot is kept.
on_failure() {
  echo "FAIL at step: $STEP" >&2
  [ -n "${DISPLAY:-}" ] || return 0
  echo "visible windows:" >&2
  for w in $(xdotool search --onlyvisible --name '.*' 2>/dev/null); do
    echo "  $w '$(xdotool getwindowname "$w" 2>/dev/null)' $(xdotool getwindowgeometry "$w" 2>/dev/null | tr '\n' ' ')" >&2
  done
  mkdir -p "$FAILURE_DIR"
  local out="$FAILURE_DIR/$TEST_NAME.png"
  if xwd -root -silent >"$E2E_TMP/failure.xwd" 2>/dev/null &&
    python3 "$SCREEN_PY" png "$E2E_TMP/failure.xwd" "$out"; then
    echo "screenshot of the failure: $out" >&2
  fi
  [ -n "$LAST_SHOT" ] && python3 "$SCREEN_PY" png "$LAST_SHOT" "$FAILURE_DIR/$TEST_NAME-last-shot.png"
  [ -f "$E2E_TMP/game.log" ] && { echo "game output:" >&2; tail -n 40 "$E2E_TMP/game.log" >&2; }
  return 0
}

fail() {
  echo "FAIL: $*" >&2
  on_failure
  exit 1
}

# Takes a screenshot of the whole screen into a new file, named in SHOT.
shot() {
  SHOT_COUNT=$((SHOT_COUNT + 1))
  SHOT="$E2E_TMP/shot-$SHOT_COUNT-${1:-screen}.xwd"
  xwd -root -silent >"$SHOT" || fail "xwd could not take a screenshot"
  LAST_SHOT=$SHOT
  keep_png "$SHOT"
}

# Writes the screenshot as PNG into the failure folder (used while looking at the steps).
keep_png() {
  [ -n "${E2E_KEEP_SHOTS:-}" ] || return 0
  mkdir -p "$FAILURE_DIR/steps"
  python3 "$SCREEN_PY" png "$1" "$FAILURE_DIR/steps/$TEST_NAME-$(basename "$1" .xwd).png"
}

# A screenshot kept only while someone looks at the steps (E2E_KEEP_SHOTS set).
look() {
  [ -n "${E2E_KEEP_SHOTS:-}" ] && shot "$1"
  return 0
}

# True when the rectangle (game window coordinates) holds the same pixels in both shots.
same_region() {
  local a=$1 b=$2 x0=$3 y0=$4 x1=$5 y1=$6
  python3 "$SCREEN_PY" same "$a" "$b" $((GAME_X + x0)) $((GAME_Y + y0)) $((GAME_X + x1)) \
    $((GAME_Y + y1)) >/dev/null
}

# True when the map, the panel and the round number are the same in both shots.
same_game_picture() {
  same_region "$1" "$2" "${ROUND_FIELD[@]}" && same_region "$1" "$2" "${MAP_AREA[@]}" &&
    same_region "$1" "$2" "${PANEL_AREA[@]}"
}

# Takes screenshots until two in a row show the same game picture (the window has been
# redrawn after the dialogs); SHOT is the last one.
settled_shot() {
  local name=$1 previous="" deadline=$((SECONDS + 20))
  sleep 0.5
  while [ $SECONDS -lt $deadline ]; do
    shot "$name"
    [ -n "$previous" ] && same_game_picture "$previous" "$SHOT" && return 0
    previous=$SHOT
    sleep 0.5
  done
  fail "the picture did not settle within 20 s"
}

# Starts the game (BINARY [ARG..]) in GAME_DIR and waits for its window; sets GAME_WINDOW,
# GAME_X, GAME_Y.
start_game_window() {
  game_start "$@"
  GAME_WINDOW=$(game_window 60) || fail "the game window did not appear"
  local info
  info=$(xwininfo -id "$GAME_WINDOW")
  GAME_X=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
  GAME_Y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
  echo "game window $GAME_WINDOW at $GAME_X,$GAME_Y"
  wait_first_frame
}

# The first frame loads the images behind a "Please Wait." notice and drops the clicks made
# meanwhile: waits until the notice has gone and the panel's "Commands" button is drawn.
wait_first_frame() {
  local deadline=$((SECONDS + 60))
  while [ $SECONDS -lt $deadline ]; do
    game_running || fail "the game ended before its first frame: $(cat "$E2E_TMP/game.log")"
    if [ -z "$(visible_dialogs)" ]; then
      shot first-frame
      python3 "$SCREEN_PY" drawn "$SHOT" $((GAME_X + 448)) $((GAME_Y + 280)) $((GAME_X + 508)) \
        $((GAME_Y + 292)) && [ -z "$(visible_dialogs)" ] && return 0
    fi
    sleep 0.2
  done
  fail "the first frame was not drawn within 60 s"
}

# Preferences for the next new game: slot 0 human, slots 1 to 3 computers ("Blade"),
# "Plain 2D Map" on (a flat 10 x 10 map). 12 names of 21 bytes, 6 types, flags, 0.
write_preferences() {
  python3 - "$GAME_DIR/vexalune.prefs" <<'EOF'
import sys
names = ["Player1", "Dirt", "Player2", "Stone", "Player3", "Ground", "Player4", "Sand",
         "Doraperem", "Oredean", "1010011010", "Cylon"]
data = b"".join(n.encode().ljust(21, b"\0") for n in names) + bytes([1, 2, 2, 2, 0, 0, 0x20, 0])
assert len(data) == 260
open(sys.argv[1], "wb").write(data)
EOF
}

# Moves the pointer to (x, y) of the game window.
point_at() {
  xdotool mousemove $((GAME_X + $1)) $((GAME_Y + $2))
}

# Clicks at (x, y) of the game window. The press and the release are apart so that the game
# sees the button held for a tick, as under a real hand.
click_game() {
  point_at "$1" "$2"
  sleep 0.1
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
  sleep 0.2
}

# Types keys one by one: the game reads one key per tick.
keys_slowly() {
  for k in "$@"; do
    xdotool key "$k"
    sleep 0.25
  done
}

# The visible dialog windows of the game whose name matches the regular expression
# (anchored), one id a line.
dialogs_named() {
  local w
  for w in $(visible_dialogs); do
    [[ "$(xdotool getwindowname "$w" 2>/dev/null)" =~ ^$1$ ]] && echo "$w"
  done
  return 0
}

# Prints the id of a visible dialog window of the game whose name matches the regular
# expression, waiting up to SECONDS; prints nothing and fails on time-out.
wait_dialog() {
  local pattern=$1 seconds=${2:-20} id
  for _ in $(seq $((seconds * 10))); do
    id=$(dialogs_named "$pattern" | head -n1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    game_running || return 1
    sleep 0.1
  done
  return 1
}

# True once the window is no longer visible; waits up to SECONDS.
wait_gone() {
  local window=$1 seconds=${2:-10}
  for _ in $(seq $((seconds * 10))); do
    visible_dialogs | grep -qx "$window" || return 0
    sleep 0.1
  done
  return 1
}

# True when no visible window of the game's dialogs is left after waiting up to SECONDS.
wait_no_dialog() {
  local seconds=${1:-10}
  for _ in $(seq $((seconds * 10))); do
    [ -z "$(visible_dialogs)" ] && return 0
    sleep 0.1
  done
  return 1
}

visible_dialogs() {
  xdotool search --onlyvisible --class "^${DIALOG_CLASS}\$" 2>/dev/null
}

# The client area of a window: sets WX, WY, WW, WH.
window_geometry() {
  local info
  info=$(xwininfo -id "$1") || return 1
  WX=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
  WY=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
  WW=$(awk '/Width:/ {print $2}' <<<"$info")
  WH=$(awk '/Height:/ {print $2}' <<<"$info")
}

# Clicks the centre of a dialog control given in dialog units (x, y, width, height).
click_control() {
  local window=$1 x=$2 y=$3 w=$4 h=$5
  window_geometry "$window" || fail "dialog window $window vanished"
  xdotool mousemove $((WX + (2 * x + w) * 7 / 8)) $((WY + (2 * y + h) * 7 / 8))
  sleep 0.1
  xdotool click 1
  sleep 0.2
}

# Waits until the dialog has the keyboard focus (the window manager's part, or the game's
# own focus call without one).
wait_focus() {
  for _ in $(seq 50); do
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0
    sleep 0.1
  done
  echo "note: window $1 did not get the focus" >&2
  return 0
}

# The command menu: a caption-less pop-up whose nine buttons are stacked 15 units apart.
MENU_NEW=0
MENU_LOAD=1
MENU_SAVE=2
MENU_END_TURN=6
MENU_QUIT=8

open_menu() {
  click_game 478 286
  MENU=$(wait_dialog "" 20) || fail "the command menu did not open"
  look menu
}

menu_choose() {
  open_menu
  click_control "$MENU" 7 $((7 + 15 * $1)) 112 14
  wait_gone "$MENU" 10 || fail "the command menu stayed open after a choice"
}

# Answers a Yes/No message box with Yes; waits until it has closed.
answer_yes() {
  local box=$1
  wait_focus "$box"
  xdotool key alt+y
  wait_gone "$box" 10 || fail "the message box $box did not close on Yes"
}

# Answers a Yes/No message box with No; waits until it has closed.
answer_no() {
  local box=$1
  wait_focus "$box"
  xdotool key alt+n
  wait_gone "$box" 10 || fail "the message box $box did not close on No"
}

# Closes every Events window that shows (the messages of a new turn), one after the other,
# until none has come for 1.5 seconds. Sets EVENTS_CLOSED to how many were closed.
read_events() {
  local closed=0 quiet=0 w
  while [ $quiet -lt 15 ] && [ $closed -lt 200 ]; do
    w=$(dialogs_named Events | head -n1)
    if [ -z "$w" ]; then
      quiet=$((quiet + 1))
      sleep 0.1
      continue
    fi
    quiet=0
    closed=$((closed + 1))
    [ $closed = 1 ] && look events
    click_control "$w" 79 75 28 14
    wait_gone "$w" 5 || fail "an Events window did not close on OK"
  done
  EVENTS_CLOSED=$closed
}

# "Commands", "New", OK in the new game dialog; waits for the first turn (and its messages).
new_game() {
  step "new game"
  menu_choose $MENU_NEW
  local dialog
  dialog=$(wait_dialog "Dialog" 20) || fail "the new game dialog did not open"
  wait_focus "$dialog"
  look new-game-dialog
  click_control "$dialog" 7 222 50 14
  wait_gone "$dialog" 20 || fail "the new game dialog did not close on OK"
  read_events
  echo "new game: $EVENTS_CLOSED Events windows closed"
  wait_no_dialog 10 || fail "a dialog stays open after the new game"
}

# The "Send from" and "Send to" fields and Enter: prints the id of the "Send Fleet" dialog and
# returns 0 when the source is the player's own, returns 1 otherwise.
try_fleet_order() {
  local from=$1 to=$2
  click_game 500 315
  keys_slowly BackSpace BackSpace BackSpace "${from:0:1}" "${from:1:1}" "${from:2:1}"
  click_game 500 335
  keys_slowly BackSpace BackSpace BackSpace "${to:0:1}" "${to:1:1}" "${to:2:1}" Return
  wait_dialog "Send Fleet" 3
}

# True when the flat map of the shot shows the white cursor frame around sector x y 0: the
# middle of its top, bottom and left edges hold a white pixel.
cursor_on_sector() {
  local file=$1 x=$2 y=$3
  local mid_x=$((GAME_X + 40 + 40 * x)) mid_y=$((GAME_Y + 398 - 40 * y))
  local top=$((GAME_Y + 378 - 40 * y)) bottom=$((GAME_Y + 418 - 40 * y)) left=$((GAME_X + 20 + 40 * x))
  python3 "$SCREEN_PY" white "$file" $((mid_x - 3)) $((top - 2)) $((mid_x + 3)) $((top + 2)) &&
    python3 "$SCREEN_PY" white "$file" $((mid_x - 3)) $((bottom - 2)) $((mid_x + 3)) $((bottom + 2)) &&
    python3 "$SCREEN_PY" white "$file" $((left - 2)) $((mid_y - 3)) $((left + 2)) $((mid_y + 3))
}

# Finds the player's home in the corner x 0..2, y 0..2 of the flat map through the keyboard
# and opens the "Send Fleet" dialog for it. The sector under the cursor in the shot of the
# turn's start (the home, where each turn begins) is tried first. Sets HOME_SECTOR and
# SEND_DIALOG.
open_send_fleet_from_home() {
  local turn_start=$1
  step "fleet order from the home sector"
  local x y from to candidates=() rest=()
  for x in 0 1 2; do
    for y in 0 1 2; do
      if cursor_on_sector "$turn_start" "$x" "$y"; then candidates+=("$x${y}0"); else rest+=("$x${y}0"); fi
    done
  done
  echo "cursor seen on: ${candidates[*]:-none}"
  for from in "${candidates[@]}" "${rest[@]}"; do
    to="000"
    [ "$from" = "000" ] && to="110"
    if SEND_DIALOG=$(try_fleet_order "$from" "$to"); then
      HOME_SECTOR=$from
      echo "home sector $HOME_SECTOR: the Send Fleet dialog opened for an order to $to"
      return 0
    fi
  done
  fail "no sector of x 0..2, y 0..2 opened the Send Fleet dialog"
}

# An X server (with the window manager WINDOW_MANAGER asks for), the game BINARY with the
# preferences of write_preferences, and a new game at its first turn; TURN_START is the shot
# of that turn's start.
start_at_first_turn() {
  x_start $WINDOW_MANAGER
  write_preferences
  start_game_window "$BINARY"
  new_game
  step "the first turn shows the home sector"
  shot turn-start
  TURN_START=$SHOT
}

# The "Ships:" line of the panel: the ships in the sector under the cursor.
SHIPS_LINE=(505 90 625 104)

# Screen centre of a sector of the flat map: columns x from the left, rows y from the bottom.
sector_centre() {
  local s=$1
  SECTOR_CX=$((40 + 40 * ${s:0:1}))
  SECTOR_CY=$((400 - 40 * ${s:1:1}))
}

# Fails unless the "Ships:" line of HOME_SECTOR differs from the one in the shot of the turn's
# start (COUNT fighters were sent); the pointer rests on the home sector for the new shot.
expect_ships_left_home() {
  local turn_start=$1 count=$2
  step "the fleet left the home sector"
  sector_centre "$HOME_SECTOR"
  point_at 300 300
  sleep 0.3
  point_at "$SECTOR_CX" "$SECTOR_CY"
  sleep 1
  shot after-send
  same_region "$turn_start" "$SHOT" "${SHIPS_LINE[@]}" &&
    fail "the ships of home sector $HOME_SECTOR did not change after sending $count fighters"
  return 0
}

# The game window's close box: with a window manager its own key (openbox closes the active
# window on Alt+F4); without one the message a window manager sends.
press_close_box() {
  if [ -n "${WM_PID:-}" ]; then
    xdotool windowactivate --sync "$GAME_WINDOW" >/dev/null 2>&1 || xdotool windowfocus "$GAME_WINDOW"
    xdotool key --clearmodifiers alt+F4
  else
    python3 "$(dirname "${BASH_SOURCE[0]}")/x_message.py" close "$GAME_WINDOW" ||
      fail "could not send the close message"
  fi
}

# Presses the close box until CHECK (a command) holds, waiting SECONDS after each press. With
# a window manager the box is pressed up to 5 times: openbox can drop the Alt+F4 that reaches
# it while it is still activating a new window. Returns 1 when CHECK never held.
press_close_box_until() {
  local check=$1 seconds=$2 presses=1
  [ -n "${WM_PID:-}" ] && presses=5
  for _ in $(seq $presses); do
    press_close_box
    for _ in $(seq $((seconds * 10))); do
      $check && return 0
      sleep 0.1
    done
  done
  return 1
}

# Types the number of fighters into the "Send Fleet" dialog and presses OK.
send_fighters() {
  local dialog=$1 count=$2
  step "send $count fighters"
  click_control "$dialog" 76 61 40 14
  xdotool key ctrl+a
  sleep 0.1
  xdotool type --delay 100 "$count"
  sleep 0.3
  look send-fleet-dialog
  click_control "$dialog" 58 130 26 14
  wait_no_dialog 10 || fail "the Send Fleet dialog did not close on OK"
}

# The pointer passes over the map (an "End Turn" needs it once in the turn), then "End Turn".
end_turn() {
  step "end turn"
  point_at 200 200
  sleep 0.2
  point_at 210 210
  sleep 0.3
  click_game 573 286
}

# Waits until the round number field differs from the one in the shot; at most SECONDS.
# Closes the Events windows of the next turn meanwhile; SHOT is the last screenshot.
wait_round_change() {
  local before=$1 seconds=${2:-60} now
  local deadline=$((SECONDS + seconds))
  while [ $SECONDS -lt $deadline ]; do
    shot round
    same_region "$before" "$SHOT" "${ROUND_FIELD[@]}" || return 0
    read_events
  done
  return 1
}

# Waits until the game has ended by itself; sets GAME_EXIT to its exit code.
wait_game_exit() {
  local seconds=${1:-20}
  for _ in $(seq $((seconds * 10))); do
    if ! game_running; then
      GAME_EXIT=0
      wait "$GAME_PID" || GAME_EXIT=$?
      GAME_PID=""
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# "Commands", "Quit", Yes: the game ends with exit code 0.
quit_game() {
  step "quit"
  menu_choose $MENU_QUIT
  local box
  box=$(wait_dialog "" 20) || fail "no question came after Quit"
  look quit-question
  answer_yes "$box"
  wait_game_exit 30 || fail "the game still runs 30 s after Quit, Yes"
  [ "$GAME_EXIT" = 0 ] || fail "the game ended with exit code $GAME_EXIT after Quit"
  echo "the game ended with exit code 0"
}
