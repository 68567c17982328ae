#!/usr/bin/env bash
# A game played without a window manager: new game, a fleet order, the command menu closed by
# a click on the map, "End Turn" and the computers' moves, Quit with exit code 0.
# Arguments: the game binary, the build folder.
WINDOW_MANAGER=""
source "$(dirname "$0")/lib_play.sh"
