#!/usr/bin/env bash
# Started with --desktop (as the menu entry does) the game keeps its files in
# ${XDG_DATA_HOME:-~/.local/share}/vorquendalithsar, made when missing, and nothing in the
# working folder or the home folder itself, its settings in
# ${XDG_CONFIG_HOME:-~/.config}/vorquendalithsar (a settings file left in the data folder moves
# there once); started without it, in the working folder.
# The preferences file, written by a new game, stands for all of them; whatever else a run
# writes (the settings file, say) must land in the same place.
# Arguments: the game binary, the build folder.
BUILD_DIR=$2
source "$(dirname "$0")/lib_game.sh"

binary=$1
PREFS=vexalune.prefs

# Plays a new game and quits; every file the run wrote lands below the home, the data home
# or the working folder.
play_new_game() {
  start_game_window "$binary" "$@"
  new_game
  quit_game
}

# Lists the files below the folders, relative to E2E_TMP.
files_below() {
  (cd "$E2E_TMP" && find "$@" -type f | sort)
}

x_start

step "--desktop with XDG_DATA_HOME set, its folder missing"
rm -rf "$XDG_DATA_HOME"
play_new_game --desktop
[ -f "$XDG_DATA_HOME/vorquendalithsar/$PREFS" ] || fail "no $PREFS in the data home"
[ -f "$XDG_CONFIG_HOME/vorquendalithsar/vorquendalithsar.ini" ] || fail "no settings in the settings home"
[ ! -e "$XDG_DATA_HOME/vorquendalithsar/vorquendalithsar.ini" ] || fail "settings in the data home"
[ "$(stat -c %a "$XDG_DATA_HOME/vorquendalithsar")" = 700 ] || fail "the folder is not private"
[ -z "$(files_below work)" ] || fail "files in the working folder: $(files_below work)"
[ -z "$(files_below home)" ] || fail "files in the home: $(files_below home)"

step "--desktop moves settings left in the data folder once"
rm -rf "$XDG_CONFIG_HOME/vorquendalithsar"
printf '[Kept]\nMarker=moved\n' >"$XDG_DATA_HOME/vorquendalithsar/vorquendalithsar.ini"
play_new_game --desktop
[ ! -e "$XDG_DATA_HOME/vorquendalithsar/vorquendalithsar.ini" ] || fail "the old settings stayed"
grep -qx "Marker=moved" "$XDG_CONFIG_HOME/vorquendalithsar/vorquendalithsar.ini" ||
  fail "the old settings were not moved: $(cat "$XDG_CONFIG_HOME/vorquendalithsar/vorquendalithsar.ini")"

step "--desktop without XDG_DATA_HOME: the home's .local/share"
rm -rf "$XDG_DATA_HOME"
(
  unset XDG_DATA_HOME
  play_new_game --desktop
  echo ok >"$E2E_TMP/subshell-done"
)
[ -f "$E2E_TMP/subshell-done" ] || fail "the run without XDG_DATA_HOME failed"
[ -f "$HOME/.local/share/vorquendalithsar/$PREFS" ] || fail "no $PREFS in ~/.local/share"
outside=$(files_below home | grep -v "^home/.local/share/vorquendalithsar/[^/]*$")
[ -z "$outside" ] || fail "files in the home outside the game's folder: $outside"
[ -z "$(files_below work)" ] || fail "files in the working folder: $(files_below work)"
[ -e "$XDG_DATA_HOME" ] && fail "the unset data home was made"

step "from a terminal: the working folder"
rm -rf "$HOME/.local"
play_new_game
[ -f "$GAME_DIR/$PREFS" ] || fail "no $PREFS in the working folder"
[ -z "$(files_below home)" ] || fail "files in the home: $(files_below home)"
[ -e "$XDG_DATA_HOME/vorquendalithsar" ] && fail "the data home was used without --desktop"
echo "the game's files went where they belong"
exit 0
