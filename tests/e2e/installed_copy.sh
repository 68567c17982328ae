#!/usr/bin/env bash
# `cmake --install` into a temporary prefix puts the program, its images, the menu entry and
# its icons, the metadata and the manual in place (the entry and the metadata pass their
# validators), and the installed program started from / shows the title screen with its
# images; started from an empty folder it leaves that folder empty, its files in the data
# home and its settings in the settings home.
# Arguments: the game binary, the build folder.
BUILD_DIR=$2
source "$(dirname "$0")/lib_installed.sh"

step "install"
prefix="$E2E_TMP/prefix"
cmake --install "$BUILD_DIR" --prefix "$prefix" >"$E2E_TMP/install.log" ||
  fail "cmake --install failed: $(cat "$E2E_TMP/install.log")"
check_tree "" "$prefix"
# The installed copy reads the installed catalogues, not the build tree's.
LC_ALL=C.UTF-8 LANGUAGE=de "$prefix/games/vorquendalithsar" --help | grep -q "^Aufruf: " ||
  fail "the installed copy's help is not German"

step "start from /"
x_start
GAME_DIR=/
check_title_screen "$prefix/games/vorquendalithsar"

step "start from an empty folder"
GAME_DIR="$E2E_TMP/empty"
mkdir -p "$GAME_DIR"
start_game_window "$prefix/games/vorquendalithsar"
new_game
quit_game
[ -z "$(ls -A "$GAME_DIR")" ] || fail "files in the working folder: $(ls -A "$GAME_DIR")"
[ -f "$XDG_DATA_HOME/vorquendalithsar/vexalune.prefs" ] || fail "no preferences in the data home"
[ -f "$XDG_CONFIG_HOME/vorquendalithsar/vorquendalithsar.ini" ] ||
  fail "no settings in the settings home: $(find "$XDG_CONFIG_HOME" "$XDG_DATA_HOME")"
[ ! -e "$XDG_DATA_HOME/vorquendalithsar/vorquendalithsar.ini" ] || fail "settings in the data home"
echo "the installed copy runs from / and keeps its files in the player's folders"
exit 0
