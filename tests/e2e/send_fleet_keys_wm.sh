#!/usr/bin/env bash
# A fleet order from the keyboard alone under a window manager (openbox).
# Arguments: the game binary, the build folder.
WINDOW_MANAGER="--wm"
source "$(dirname "$0")/lib_send_keys.sh"
