#!/usr/bin/env bash
# The settings file (vorquendalithsar.ini) across runs of the real program, each ended with
# Ctrl+Q and Yes: a window resized by the player is remembered; a full screen is not taken for
# the window's size; a file of non-default values, one of them unreadable, that nothing changed
# is left byte for byte as it was; at a desktop scale of 2 the window has twice the pixels of
# the size the file keeps, and a resize is kept at the unscaled size; a FIFO in the file's place
# is not waited on: the game opens its window with the default settings and leaves the FIFO
# where it is.
# Arguments: the game binary, the build folder.
set -u
BINARY=$1
BUILD_DIR=$2
source "$(dirname "$0")/lib_game.sh"

INI="$GAME_DIR/vorquendalithsar.ini"

# A check for wait_until: the game window is W x H and its first frame is drawn: the
# "Commands" button of the panel, scaled to the window, holds a lit pixel and no notice shows.
first_frame_at_size() {
  local w=$1 h=$2
  game_ended_meanwhile && return 2
  window_geometry "$GAME_WINDOW" || fail "the game window has gone"
  [ "$WW" = "$w" ] && [ "$WH" = "$h" ] && [ -z "$(visible_dialogs)" ] || return 1
  shot first-frame
  python3 "$SCREEN_PY" drawn "$SHOT" $((WX + 448 * w / 640)) $((WY + 280 * h / 480)) \
    $((WX + 508 * w / 640)) $((WY + 292 * h / 480)) && [ -z "$(visible_dialogs)" ]
}

# Starts the game and waits until its window is W x H and its first frame is drawn.
start_at_size() {
  local w=$1 h=$2
  game_start "$BINARY"
  GAME_WINDOW=$(game_window 60) || exit 1
  wait_until 60 "the first frame in a ${w}x${h} window" first_frame_at_size "$w" "$h" ||
    fail "no first frame in a ${w}x${h} window (the window is ${WW:-?}x${WH:-?})"
}

# True once the game window is W x H.
window_is() {
  window_geometry "$GAME_WINDOW" && [ "$WW" = "$1" ] && [ "$WH" = "$2" ]
}

# Ctrl+Q with the pointer over the game window (keys go to the window under the pointer), Yes.
quit_with_keys() {
  window_geometry "$GAME_WINDOW" || fail "the game window has gone"
  xdotool mousemove $((WX + WW / 2)) $((WY + WH / 2))
  xdotool key ctrl+q
  local box
  box=$(wait_dialog "" 30) || fail "no question came after Ctrl+Q"
  answer_yes "$box"
  wait_game_exit 60 || fail "the game still runs 60 s after Ctrl+Q, Yes"
  [ "$GAME_EXIT" = 0 ] || fail "the game ended with exit code $GAME_EXIT"
}

# The value of KEY in the settings file.
ini_value() {
  sed -n "s/^$1=//p" "$INI"
}

x_start

step "a window resized by the player is remembered"
rm -f "$INI"
start_at_size 639 479
xdotool windowsize "$GAME_WINDOW" 900 600
wait_until 30 "the window to be 900 x 600" window_is 900 600 || fail "the window did not become 900 x 600"
quit_with_keys
[ -f "$INI" ] || fail "no settings file after the resize"
[ "$(ini_value Width)" = 900 ] && [ "$(ini_value Height)" = 600 ] ||
  fail "the file says $(ini_value Width) x $(ini_value Height), not 900 x 600: $(cat "$INI")"

step "a full screen is not the window's size"
printf '[Window]\nWidth=800\nHeight=600\nFullScreen=true\n' >"$INI"
start_at_size 1280 1024
quit_with_keys
[ "$(ini_value Width)" = 800 ] && [ "$(ini_value Height)" = 600 ] ||
  fail "after a full screen the file says $(ini_value Width) x $(ini_value Height): $(cat "$INI")"
[ "$(ini_value FullScreen)" = true ] || fail "the full screen was forgotten: $(cat "$INI")"

step "a file that nothing changed stays as it was"
printf '# my settings\n[Messages]\nOneReportPerRound=true\n\n[Autosave]\nEnabled=false\n\n[Window]\nWidth=700\nHeight=tall\nFullScreen=false\n' >"$INI"
cp "$INI" "$E2E_TMP/before.ini"
start_at_size 700 479
quit_with_keys
cmp -s "$INI" "$E2E_TMP/before.ini" || fail "the settings file was rewritten: $(cat "$INI")"
grep -q "Height" "$E2E_TMP/game.log" || fail "the unreadable Height was not reported"

step "at a desktop scale of 2 the window is twice the size the file keeps"
printf '[Window]\nWidth=600\nHeight=450\n' >"$INI"
export GDK_SCALE=2
start_at_size 1200 900
xdotool windowsize "$GAME_WINDOW" 1100 800
wait_until 30 "the window to be 1100 x 800" window_is 1100 800 || fail "the window did not become 1100 x 800"
quit_with_keys
unset GDK_SCALE
[ "$(ini_value Width)" = 550 ] && [ "$(ini_value Height)" = 400 ] ||
  fail "at scale 2 the file says $(ini_value Width) x $(ini_value Height), not 550 x 400: $(cat "$INI")"
echo "the settings file is as the player left it"

step "a FIFO as the settings file is not waited on and stays"
rm -f "$INI"
mkfifo "$INI"
start_at_size 639 479
quit_with_keys
[ -p "$INI" ] || fail "the FIFO was replaced: $(ls -l "$INI")"
grep -q "vorquendalithsar.ini" "$E2E_TMP/game.log" || fail "the FIFO was not reported"
rm -f "$INI"
exit 0
