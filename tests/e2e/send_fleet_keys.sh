#!/usr/bin/env bash
# A fleet order from the keyboard alone, without a window manager.
# Arguments: the game binary, the build folder.
WINDOW_MANAGER=""
source "$(dirname "$0")/lib_send_keys.sh"
