#!/usr/bin/env bash
# The real program's dialogs through the GTK host, without a window manager: a click on
# "Commands" opens the caption-less command menu centred over the game window; a click
# outside it closes it, and the game goes on: the menu opens again.
# Arguments: the game binary, the build folder.
set -u
BUILD_DIR=$2
source "$(dirname "$0")/lib_game.sh"

x_start
# The title screen's first frame sets up textures and lists.
start_game_window "$1"
game=$GAME_WINDOW

xdotool mousemove --window "$game" 470 286 click 1  # the "Commands" button
menu=$(dialog_window 30) || fail "no command menu after a click on Commands"
window_geometry "$menu"
mx=$WX my=$WY mw=$WW mh=$WH
window_geometry "$game"
gx=$WX gy=$WY gw=$WW gh=$WH
dx=$(( (mx + mw / 2) - (gx + gw / 2) ))
dy=$(( (my + mh / 2) - (gy + gh / 2) ))
[ "${dx#-}" -le 3 ] && [ "${dy#-}" -le 3 ] ||
  fail "menu at ${mx},${my} ${mw}x${mh} is not centred over the game (${dx}, ${dy})"
title=$(xdotool getwindowname "$menu")
[ -z "$title" ] || fail "the menu has a caption: $title"

xdotool mousemove 1000 800 click 1  # outside the menu and the game
wait_window_closed "$menu"
xdotool mousemove --window "$game" 470 286 click 1
again=$(dialog_window 30) || fail "no command menu after the first had closed"
xdotool key Escape
wait_window_closed "$again"
game_running || fail "the game ended: $(cat "$E2E_TMP/game.log")"
echo "menu ${mw}x${mh} centred, closed by a click outside, opened again"
exit 0
