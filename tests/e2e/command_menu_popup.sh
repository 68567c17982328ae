#!/usr/bin/env bash
# The real program's dialogs through the GTK host, without a window manager: a click on
# "Commands" opens the caption-less command menu centred over the game window; a click
# outside it closes it, and the game goes on.
# Arguments: the game binary, the build folder.
set -u
source "$(dirname "$0")/lib_x.sh"

x_start
game_start "$1"
game=$(game_window 30) || exit 1
sleep 2  # the title screen's first frame sets up textures and lists

xdotool mousemove --window "$game" 470 286 click 1  # the "Commands" button
menu=$(dialog_window 10) || fail "no command menu after a click on Commands"
read -r mx my mw mh <<<"$(window_geometry "$menu")"
read -r gx gy gw gh <<<"$(window_geometry "$game")"
dx=$(( (mx + mw / 2) - (gx + gw / 2) ))
dy=$(( (my + mh / 2) - (gy + gh / 2) ))
[ "${dx#-}" -le 3 ] && [ "${dy#-}" -le 3 ] ||
  fail "menu at ${mx},${my} ${mw}x${mh} is not centred over the game (${dx}, ${dy})"
title=$(xdotool getwindowname "$menu")
[ -z "$title" ] || fail "the menu has a caption: $title"

xdotool mousemove 1000 800 click 1  # outside the menu and the game
wait_window_closed "$menu"
sleep 0.5
game_running || fail "the game ended: $(cat "$E2E_TMP/game.log")"
echo "menu ${mw}x${mh} centred, closed by a click outside"
exit 0
