#!/usr/bin/env bash
# Helpers of the tests that play the game: screenshots, clicks and keys in the game window and
# in the game's dialogs, a new flat-map game, the player's fleet order, the end of a turn and
# Quit, each followed by a wait for what the game shows in answer.
# Source it after setting BUILD_DIR; it sources lib_x.sh.
#
# Positions in the game window are those of its 640 x 480 design (the window is 639 x 479, so
# they are window pixels). Dialog controls are placed at 7/4 pixel per dialog unit.
#
# The game takes input in ticks: one key a tick (a second key before the next tick replaces
# the first), a click a tick, and nothing while a turn's messages are shown. So each key and
# click that must count waits until the screen shows its effect before the next is sent.

source "$(dirname "${BASH_SOURCE[0]}")/lib_x.sh"

SHOT_COUNT=0
GAME_X=0
GAME_Y=0
GAME_WINDOW=""
STEP="start"

# Regions of the game window compared between screenshots (x0 y0 x1 y1, inclusive). The
# frames-per-second field is left out: it shows a measurement, not the game.
ROUND_FIELD=(30 3 102 18)
MAP_AREA=(18 18 422 422)
PANEL_AREA=(425 0 638 478)
# The lower panel with the buttons and the five text fields: keys and clicks on the fields
# show there, the pointer's moves over the map do not.
FIELDS_AREA=(425 300 638 478)
UPPER_PANEL=(425 0 638 299)
# The "Grid:" line of the panel: the digits of the sector under the cursor.
GRID_LINE=(505 50 560 62)
# The "Send from" field of the panel (its text, above the bottom edge).
SEND_FROM_FIELD=(487 309 521 320)
# The "Ships:" line of the panel: the ships in the sector under the cursor.
SHIPS_LINE=(505 90 625 104)

# The panel's five text fields (the AUTOMOVE thresholds and target, "Send from", "Send to"):
# where a click gives each the focus, and which one has it (a new game keeps it). The white
# insides of "Send from" and "Send to": empty, they hold no dark pixel but the caret's (9).
FIELD_SPOTS=("440 435" "440 455" "585 415" "500 315" "500 335")
FIELD_FOCUS=0
SEND_FROM=3
SEND_TO=4
FIELD_INSIDES=("" "" "" "489 310 517 320" "489 330 517 340")
CARET_PIXELS=14

# Where the last dialog closed by the script lay over the game window (x0 y0 x1 y1, screen).
GHOST_BOX=""
EVENTS_CLOSED=0

step() {
  STEP="$*"
  echo "--- ${SECONDS}s: $STEP"
  echo "${SECONDS}s: $STEP" >>"$E2E_TMP/steps.txt"
}

# Called by fail: the step and the game's output in the test's own log.
on_failure() {
  echo "FAIL at step: $STEP" >&2
  [ -f "$E2E_TMP/game.log" ] && { echo "game output:" >&2; tail -n 40 "$E2E_TMP/game.log" >&2; }
  return 0
}

# Takes a screenshot of the whole screen into a new file, named in SHOT.
shot() {
  SHOT_COUNT=$((SHOT_COUNT + 1))
  SHOT="$E2E_TMP/shot-$SHOT_COUNT-${1:-screen}.xwd"
  xwd -root -silent >"$SHOT" || fail "xwd could not take a screenshot"
  keep_png "$SHOT"
}

# Writes the screenshot as PNG into the build folder (used while looking at the steps).
keep_png() {
  [ -n "${E2E_KEEP_SHOTS:-}" ] || return 0
  mkdir -p "$BUILD_DIR/e2e-steps"
  python3 "$SCREEN_PY" png "$1" "$BUILD_DIR/e2e-steps/$E2E_NAME-$(basename "$1" .xwd).png"
}

# A screenshot kept only while someone looks at the steps (E2E_KEEP_SHOTS set).
look() {
  [ -n "${E2E_KEEP_SHOTS:-}" ] && shot "$1"
  return 0
}

# Prints the rectangles (game window coordinates, four numbers each) in screen coordinates.
on_screen() {
  while [ $# -ge 4 ]; do
    echo $((GAME_X + $1)) $((GAME_Y + $2)) $((GAME_X + $3)) $((GAME_Y + $4))
    shift 4
  done
}

# True when the rectangles (game window coordinates) hold the same pixels in both shots.
same_region() {
  local a=$1 b=$2
  shift 2
  # shellcheck disable=SC2046
  python3 "$SCREEN_PY" same "$a" "$b" $(on_screen "$@") >/dev/null
}

# True when the map, the panel and the round number are the same in both shots.
same_game_picture() {
  same_region "$1" "$2" "${ROUND_FIELD[@]}" "${MAP_AREA[@]}" "${PANEL_AREA[@]}"
}

# A check for wait_until: a new screenshot (named NAME) differs from BEFORE in the rectangles.
region_changed() {
  local name=$1 before=$2
  shift 2
  shot "$name"
  ! same_region "$before" "$SHOT" "$@"
}

# Waits until the rectangles differ from those of the shot BEFORE; SHOT is then the new one.
wait_change() {
  local before=$1 what=$2
  shift 2
  wait_until 60 "$what" region_changed change "$before" "$@" || fail "no change on the screen: $what"
}

# Remembers where a dialog of the game lies over the game window before the script closes it.
# The game window has no background of its own: until the game draws again, the screen keeps
# the dialog's picture there, and a screenshot taken meanwhile would show its ghost.
remember_dialog() {
  local x0 y0 x1 y1
  window_geometry "$1" || return 0
  x0=$((WX > GAME_X ? WX : GAME_X)) y0=$((WY > GAME_Y ? WY : GAME_Y))
  x1=$((WX + WW < GAME_X + 639 ? WX + WW - 1 : GAME_X + 638))
  y1=$((WY + WH < GAME_Y + 479 ? WY + WH - 1 : GAME_Y + 478))
  [ "$x0" -lt "$x1" ] && [ "$y0" -lt "$y1" ] && GHOST_BOX="$x0 $y0 $x1 $y1"
  return 0
}

# The faces and text areas of the dialogs are light (85 % and more of their pixels); the
# game's picture, the dark map and panel, has 1 or 2 %: where the light has gone, the game has
# drawn again. A dialog open meanwhile (the next one) ends the wait: it covers the place.
dialog_repainted() {
  local light
  [ -n "$(visible_dialogs)" ] && return 0
  shot repaint
  # shellcheck disable=SC2086
  light=$(python3 "$SCREEN_PY" share "$SHOT" $GHOST_BOX light)
  [ "$light" -lt 30 ]
}

# A check for wait_until: two screenshots taken 200 ms apart show the same map, panel and
# round number; SHOT is the second one.
picture_settled() {
  local first
  shot "$1"
  first=$SHOT
  sleep 0.2 # the fixed interval of the comparison itself
  shot "$1"
  same_game_picture "$first" "$SHOT"
}

# Waits until the game has drawn again where the last dialog was and its picture has settled;
# SHOT is then a shot of it.
settled_shot() {
  local name=$1
  if [ -n "$GHOST_BOX" ]; then
    wait_until 60 "the game to draw again where its last dialog was ($GHOST_BOX)" dialog_repainted ||
      fail "the game did not draw again where its last dialog was"
    GHOST_BOX=""
  fi
  wait_until 60 "two screenshots 200 ms apart with the same map, panel and round" picture_settled "$name" ||
    fail "the picture did not settle"
}

# Starts the game (BINARY [ARG..]) in GAME_DIR and waits for its window; sets GAME_WINDOW,
# GAME_X, GAME_Y.
start_game_window() {
  game_start "$@"
  GAME_WINDOW=$(game_window 60) || exit 1
  window_geometry "$GAME_WINDOW" || fail "the game window has gone"
  GAME_X=$WX GAME_Y=$WY
  FIELD_FOCUS=0
  echo "game window $GAME_WINDOW at $GAME_X,$GAME_Y"
  wait_first_frame
}

# The panel's "Commands" button is drawn and no window of the game is open.
first_frame_drawn() {
  [ -z "$(visible_dialogs)" ] || return 1
  shot first-frame
  # shellcheck disable=SC2046
  python3 "$SCREEN_PY" drawn "$SHOT" $(on_screen 448 280 508 292) && [ -z "$(visible_dialogs)" ] &&
    return 0
  game_ended_meanwhile && return 2
  return 1
}

# The first frame loads the images behind a "Please Wait." notice and drops the clicks made
# meanwhile: waits until the notice has gone and the panel's "Commands" button is drawn.
wait_first_frame() {
  wait_until 60 "the first frame (the Commands button drawn, no window open)" first_frame_drawn ||
    fail "the first frame was not drawn"
}

# Preferences for the next new game: slot 0 human, slots 1 to 3 computers ("Blade"),
# "Plain 2D Map" on (a flat 10 x 10 map). 12 names of 21 bytes, 6 types, flags, 0. The
# settings turn the panel's tooltips off: the scripts compare pictures while the pointer
# rests on the panel, where a tooltip would come and go with the timing.
write_preferences() {
  printf '[Map]\nTooltips=false\n' >"$GAME_DIR/vorquendalithsar.ini"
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

# Clicks at (x, y) of the game window. The button is held a tenth of a second, as under a real
# hand: nothing on the screen tells when the game has seen it pressed.
click_game() {
  point_at "$1" "$2"
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
}

# Sends a key to the game window and waits until the panel shows its effect, so that the
# next key cannot replace it.
panel_key() {
  local key=$1 before
  shot before-key
  before=$SHOT
  xdotool key "$key"
  wait_change "$before" "the panel to show the key $key" "${FIELDS_AREA[@]}"
}

# Gives a panel field (0..4) the focus with a click and waits until the caret has moved there.
focus_field() {
  local field=$1 before
  [ "$FIELD_FOCUS" = "$field" ] && return 0
  shot before-click
  before=$SHOT
  # shellcheck disable=SC2086
  click_game ${FIELD_SPOTS[$field]}
  wait_change "$before" "the caret in panel field $field" "${FIELDS_AREA[@]}"
  FIELD_FOCUS=$field
}

# True when the field ("Send from" or "Send to") shows no text in the shot.
field_empty() {
  local dark
  # shellcheck disable=SC2046
  dark=$(python3 "$SCREEN_PY" count "$1" $(on_screen ${FIELD_INSIDES[$2]}) dark)
  [ "$dark" -le "$CARET_PIXELS" ]
}

# Replaces the text of "Send from" or "Send to" (the game writes a chosen source there too):
# BackSpaces until it is empty, then the characters, each key awaited.
type_in_field() {
  local field=$1 text=$2 i
  focus_field "$field"
  shot field
  while ! field_empty "$SHOT" "$field"; do
    panel_key BackSpace
  done
  for ((i = 0; i < ${#text}; i++)); do panel_key "${text:i:1}"; done
}

# Tab: the caret moves to the next field.
next_field() {
  panel_key Tab
  FIELD_FOCUS=$(((FIELD_FOCUS + 1) % 5))
}

# Waits until the map screen takes input, and until a tick has run since the last input: a
# click on an AUTOMOVE field that has no focus moves the caret there, and changes nothing
# else. The game drops clicks while it shows a turn's messages, and nothing on the screen
# tells when that has ended: a click that moved nothing within 2 s is made again (to the same
# field, so a late one changes nothing), and Events windows that show meanwhile are closed,
# counted in EVENTS_CLOSED (an Alerts window is closed too, counted in ALERTS_CLOSED). Any
# other window of the game fails the script.
wait_map_screen() {
  local field=$((FIELD_FOCUS == 0 ? 1 : 0)) before w name
  local deadline=$(($(now_ms) + 120000))
  while [ "$(now_ms)" -lt "$deadline" ]; do
    w=$(visible_dialogs | head -n1)
    if [ -n "$w" ]; then
      name=$(xdotool getwindowname "$w" 2>/dev/null)
      [ "$name" = Events ] || [ "$name" = Alerts ] || fail "a window of the game is open: '$name'"
      close_turn_window "$w"
      continue
    fi
    game_running || fail "the game has ended: $(tail -n 20 "$E2E_TMP/game.log")"
    settled_shot before-click
    before=$SHOT
    # shellcheck disable=SC2086
    click_game ${FIELD_SPOTS[$field]}
    if wait_until 2 "the caret in panel field $field" region_changed click "$before" "${FIELDS_AREA[@]}" 2>/dev/null; then
      FIELD_FOCUS=$field
      return 0
    fi
    echo "the map screen did not take the click on panel field $field within 2 s: again"
  done
  fail "the map screen took no click within 120 s"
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

found_dialog_named() {
  FOUND=$(dialogs_named "$1" | head -n1)
  [ -n "$FOUND" ] && return 0
  game_ended_meanwhile && return 2
  return 1
}

# Prints the id of a visible dialog window of the game whose name matches the regular
# expression (and sets FOUND to it), waiting up to SECONDS; fails (returns 1) on time-out.
wait_dialog() {
  local pattern=$1 seconds=${2:-30}
  wait_until "$seconds" "a window of the game named '$pattern'" found_dialog_named "$pattern" || return 1
  echo "$FOUND"
}

dialog_gone() {
  ! visible_dialogs | grep -qx "$1"
}

# True once the window is no longer visible; waits up to SECONDS.
wait_gone() {
  wait_until "${2:-30}" "window $1 to close" dialog_gone "$1"
}

no_dialog_left() {
  [ -z "$(visible_dialogs)" ]
}

# True when no visible window of the game's dialogs is left after waiting up to SECONDS.
wait_no_dialog() {
  wait_until "${1:-30}" "every window of the game's dialogs to close" no_dialog_left
}

# Closes a dialog of the game with COMMAND [ARG..] (a key or a click) and waits until it has
# gone; its place is remembered, so that the next settled shot waits until the game has drawn
# there again.
close_dialog() {
  local window=$1 what=$2
  shift 2
  remember_dialog "$window"
  "$@"
  wait_gone "$window" 30 || fail "$what did not close"
}

# Types a file name into a GTK file chooser and presses Return: KEY (Ctrl+A in the name field
# of Save As, Ctrl+L for the location field of Open) selects the text the name replaces. GTK
# takes the keys in their order.
type_file_name() {
  local chooser=$1 what=$2 key=$3 name=$4
  xdotool key "$key"
  xdotool type --delay 20 "$name"
  look file-chooser
  close_dialog "$chooser" "$what, on Return," xdotool key Return
}

# Clicks the centre of a dialog control given in dialog units (x, y, width, height). GTK takes
# the pointer's move and the click in their order.
click_control() {
  local window=$1 x=$2 y=$3 w=$4 h=$5
  window_geometry "$window" || fail "dialog window $window vanished"
  xdotool mousemove $((WX + (2 * x + w) * 7 / 8)) $((WY + (2 * y + h) * 7 / 8)) click 1
}

has_focus() {
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]
}

# Waits until the dialog has the keyboard focus (the window manager's part, or the game's
# own focus call without one).
wait_focus() {
  wait_until 30 "window $1 to get the keyboard focus" has_focus "$1" || fail "window $1 did not get the focus"
}

# The command menu: a caption-less pop-up whose nine buttons are stacked 15 units apart.
MENU_NEW=0
MENU_LOAD=1
MENU_SAVE=2
MENU_END_TURN=6
MENU_QUIT=8

open_menu() {
  click_game 478 286
  MENU=$(wait_dialog "" 30) || fail "the command menu did not open"
  look menu
}

menu_choose() {
  open_menu
  close_dialog "$MENU" "the command menu, after a choice," click_control "$MENU" 7 $((7 + 15 * $1)) 112 14
}

# Answers a Yes/No message box with Yes; waits until it has closed.
answer_yes() {
  wait_focus "$1"
  close_dialog "$1" "the message box $1, on Yes," xdotool key alt+y
}

# Answers a Yes/No message box with No; waits until it has closed.
answer_no() {
  wait_focus "$1"
  close_dialog "$1" "the message box $1, on No," xdotool key alt+n
}

# The OK button of an Events window in dialog units (the report of a whole round has its own).
EVENTS_OK=(79 75 28 14)

close_events_window() {
  [ "$EVENTS_CLOSED" = 0 ] && look events
  EVENTS_CLOSED=$((EVENTS_CLOSED + 1))
  close_dialog "$1" "an Events window, on OK," click_control "$1" "${EVENTS_OK[@]}"
}

# The Close button of the Alerts window (what needs the player, before a turn's messages).
ALERTS_CLOSE=(243 149 50 14)
ALERTS_CLOSED=0

# Closes a window that a turn opens by itself: its Alerts or one of its Events windows.
close_turn_window() {
  if [ "$(xdotool getwindowname "$1" 2>/dev/null)" = Alerts ]; then
    [ "$ALERTS_CLOSED" = 0 ] && look alerts
    ALERTS_CLOSED=$((ALERTS_CLOSED + 1))
    close_dialog "$1" "the Alerts window, on Close," click_control "$1" "${ALERTS_CLOSE[@]}"
  else
    close_events_window "$1"
  fi
}

# Closes every Events window that shows (the messages of a new turn), one after the other,
# until the map screen takes input. Sets EVENTS_CLOSED to how many were closed.
read_events() {
  EVENTS_CLOSED=0
  wait_map_screen
}

# "Commands", "New", OK in the new game dialog; waits for the first turn (and its messages)
# and for the map screen to take input.
new_game() {
  step "new game"
  menu_choose $MENU_NEW
  local dialog
  dialog=$(wait_dialog "Dialog" 30) || fail "the new game dialog did not open"
  wait_focus "$dialog"
  look new-game-dialog
  close_dialog "$dialog" "the new game dialog, on OK," click_control "$dialog" 7 222 50 14
  read_events
  echo "new game: $EVENTS_CLOSED Events windows closed"
}

# The "Send from" and "Send to" fields and Enter: sets SEND_DIALOG to the id of the "Send
# Fleet" dialog and returns 0 when the source is the player's own, returns 1 otherwise. Enter
# leaves nothing to see when the order is not the player's: the dialog would show a tick
# after the key, and 10 seconds without it count as its answer.
try_fleet_order() {
  local from=$1 to=$2
  type_in_field $SEND_FROM "$from"
  type_in_field $SEND_TO "$to"
  xdotool key Return
  FIELD_FOCUS=0
  wait_dialog "Send Fleet" 10 >/dev/null 2>&1 || return 1
  SEND_DIALOG=$FOUND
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
    if try_fleet_order "$from" "$to"; then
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
  settled_shot turn-start
  TURN_START=$SHOT
}

# Screen centre of a sector of the flat map: columns x from the left, rows y from the bottom.
sector_centre() {
  local s=$1
  SECTOR_CX=$((40 + 40 * ${s:0:1}))
  SECTOR_CY=$((400 - 40 * ${s:1:1}))
}

# True when something is drawn in the middle of the cell of sector xy0 of the flat map in the
# shot (a planet or a fleet: empty cells cannot be picked).
cell_drawn() {
  sector_centre "$2"
  python3 "$SCREEN_PY" drawn "$1" $((GAME_X + SECTOR_CX - 6)) $((GAME_Y + SECTOR_CY - 6)) \
    $((GAME_X + SECTOR_CX + 6)) $((GAME_Y + SECTOR_CY + 6))
}

# True when nothing at all is drawn inside the cell of sector xy0 of the flat map in the shot
# (its backdrop is black). Not the opposite of cell_drawn: a planet with a dark texture, lit from
# one side, may hold no bright pixel in the middle of its cell.
cell_empty() {
  sector_centre "$2"
  [ "$(python3 "$SCREEN_PY" count "$1" $((GAME_X + SECTOR_CX - 14)) $((GAME_Y + SECTOR_CY - 14)) \
    $((GAME_X + SECTOR_CX + 14)) $((GAME_Y + SECTOR_CY + 14)) lit)" = 0 ]
}

# Prints the first sector (xy0) of the flat map, from the far corner x 9, y 9 on, that shows
# something in the shot, leaving out the sectors named after the shot.
find_planet() {
  local file=$1 x y
  shift
  for x in 9 8 7 6 5 4 3; do
    for y in 9 8 7 6 5 4 3; do
      [[ " $* " == *" $x${y}0 "* ]] && continue
      cell_drawn "$file" "$x${y}0" && { echo "$x${y}0"; return 0; }
    done
  done
  return 1
}

# Fails unless the "Ships:" line of HOME_SECTOR differs from the one in the shot of the turn's
# start (COUNT fighters were sent); the pointer rests on the home sector for the new shot.
expect_ships_left_home() {
  local turn_start=$1 count=$2
  step "the fleet left the home sector"
  # After a send the cursor is on sector 000 and the panel was drawn before the fleet left: the
  # pointer goes to another planet, then to the home, and the panel shows each in turn.
  local other
  other=$(find_planet "$turn_start" "$HOME_SECTOR" 000) || fail "no planet outside the home corner"
  settled_shot before-pointing
  sector_centre "$other"
  point_at "$SECTOR_CX" "$SECTOR_CY"
  wait_change "$SHOT" "the Grid line to show sector $other" "${GRID_LINE[@]}"
  settled_shot on-other-planet
  sector_centre "$HOME_SECTOR"
  point_at "$SECTOR_CX" "$SECTOR_CY"
  wait_change "$SHOT" "the Grid line to show home sector $HOME_SECTOR" "${GRID_LINE[@]}"
  settled_shot after-send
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
    python3 "$E2E_DIR/x_message.py" close "$GAME_WINDOW" || fail "could not send the close message"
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
    wait_until "$seconds" "the close box to have an effect" "$check" 2>/dev/null && return 0
  done
  echo "the close box had no effect after $presses presses, $seconds s each" >&2
  return 1
}

# Types the number of fighters into the "Send Fleet" dialog and presses OK (GTK takes the
# click, the keys and the click on OK in their order).
send_fighters() {
  local dialog=$1 count=$2
  step "send $count fighters"
  click_control "$dialog" 76 61 40 14
  xdotool key ctrl+a
  xdotool type --delay 100 "$count"
  look send-fleet-dialog
  # OK lies below the three forecast lines.
  close_dialog "$dialog" "the Send Fleet dialog, on OK," click_control "$dialog" 58 148 26 14
  wait_no_dialog 30 || fail "a dialog stays open after Send Fleet"
}

# "End Turn" counts only once the game has seen the pointer over the map in this turn: the
# pointer goes there and a Tab moves the caret (the tick that takes it picks the sector under
# the pointer). KEY, when given, is typed after it: the tick that takes it comes before the
# one of the click. Then "End Turn".
end_turn() {
  step "end turn"
  point_at 200 200
  next_field
  [ -n "${1:-}" ] && xdotool key "$1"
  click_game 573 286
}

# Waits until the round number field differs from the one in the shot; at most SECONDS.
# Closes the Alerts and Events windows of the next turn meanwhile; SHOT is the last screenshot.
round_changed() {
  local before=$1 w
  w=$(dialogs_named 'Events|Alerts' | head -n1)
  if [ -n "$w" ]; then
    close_turn_window "$w"
    return 1
  fi
  region_changed round "$before" "${ROUND_FIELD[@]}"
}

wait_round_change() {
  EVENTS_CLOSED=0
  wait_until "${2:-120}" "the round number to change" round_changed "$1"
}

# A new game whose turns' messages come in one report per round (the settings file asks for
# it, and for no autosave), with the preferences of write_preferences; REPORTS counts the
# reports closed. SHOT is then a shot of round 1.
new_game_one_report() {
  write_preferences
  printf '[Messages]\nOneReportPerRound=true\n[Autosave]\nEnabled=false\n[Map]\nTooltips=false\n' \
    >"$GAME_DIR/vorquendalithsar.ini"
  start_game_window "$BINARY"
  # The report's OK button lies elsewhere than an Events window's.
  EVENTS_OK=(116 179 28 14)
  new_game
  REPORTS=$EVENTS_CLOSED
  settled_shot round-1
}

# Plays the rounds 2 to ROUNDS: 'a' plays the human's moves, then "End Turn"; the reports are
# closed as they show and counted in REPORTS. SHOT is then a shot of the last round.
play_rounds() {
  local rounds=$1 round before
  for round in $(seq 2 "$rounds"); do
    step "round $round"
    before=$SHOT
    end_turn a
    wait_round_change "$before" 120 || fail "the round did not change within 120 s of End Turn"
    REPORTS=$((REPORTS + EVENTS_CLOSED))
    read_events
    REPORTS=$((REPORTS + EVENTS_CLOSED))
    game_running || fail "the game ended in round $round"
    settled_shot "round-$round"
  done
}

# "Commands", "Quit", Yes: the game ends with exit code 0.
quit_game() {
  step "quit"
  menu_choose $MENU_QUIT
  local box
  box=$(wait_dialog "" 30) || fail "no question came after Quit"
  look quit-question
  answer_yes "$box"
  wait_game_exit 60 || fail "the game still runs 60 s after Quit, Yes"
  [ "$GAME_EXIT" = 0 ] || fail "the game ended with exit code $GAME_EXIT after Quit"
  echo "the game ended with exit code 0"
}

# Ctrl+Q, then Yes by its key: the game ends with exit code 0. The game window must have the
# keyboard.
quit_game_by_keys() {
  step "Ctrl+Q asks to quit"
  xdotool key ctrl+q
  local box
  box=$(wait_dialog "" 30) || fail "no question came after Ctrl+Q"
  answer_yes "$box"
  wait_game_exit 60 || fail "the game still runs 60 s after Ctrl+Q, Yes"
  [ "$GAME_EXIT" = 0 ] || fail "the game ended with exit code $GAME_EXIT after Ctrl+Q"
}
