#!/usr/bin/env bash
# `cmake --install` into a temporary prefix puts the program, its images, the menu entry and
# its icons, the metadata and the manual in place (the entry and the metadata pass their
# validators), and the installed program started from / shows the title screen with its
# images.
# Arguments: the game binary, the build folder.
BUILD_DIR=$2
source "$(dirname "$0")/lib_installed.sh"

step "install"
prefix="$E2E_TMP/prefix"
cmake --install "$BUILD_DIR" --prefix "$prefix" >"$E2E_TMP/install.log" ||
  fail "cmake --install failed: $(cat "$E2E_TMP/install.log")"
check_tree "" "$prefix"

step "start from /"
x_start
GAME_DIR=/
check_title_screen "$prefix/games/vorquendalithsar"
echo "the installed copy runs from /"
exit 0
