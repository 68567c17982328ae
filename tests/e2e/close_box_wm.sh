#!/usr/bin/env bash
# The close box and the window's end from outside under a window manager (openbox, Alt+F4).
# Arguments: the game binary, the build folder.
WINDOW_MANAGER="--wm"
source "$(dirname "$0")/lib_close_box.sh"
