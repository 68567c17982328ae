#!/usr/bin/env bash
# The close box and the window's end from outside without a window manager (the close box's
# message sent as a window manager sends it). Arguments: the game binary, the build folder.
WINDOW_MANAGER=""
source "$(dirname "$0")/lib_close_box.sh"
