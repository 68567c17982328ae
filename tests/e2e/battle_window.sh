#!/usr/bin/env bash
# The battle window in the real program: fifteen rounds are played (the 'a' key plays the
# human's moves), then F4 shows the battles: the list, the bars of the battle chosen in the
# map's dark with the sides' colours, and a step back to its start; a save writes the battles
# beside the game. Arguments: the game binary, the build folder.
set -u
BINARY=$1
BUILD_DIR=$2
source "$(dirname "$0")/lib_game.sh"

ROUNDS=15

# The drawing of the Battles window (7, 102, 200 x 106 dialog units) in screen pixels, from
# the window's place WX, WY.
drawing_box() {
  local dx=$((WX + 7 * 7 / 4)) dy=$((WY + 102 * 7 / 4))
  echo $((dx + 4)) $((dy + 4)) $((dx + 340)) $((dy + 180))
}

# A check for wait_until: the drawing holds the dark, the ghost bars, the bars and the texts:
# many colours (COLOURS) once a battle is shown.
battle_drawn() {
  shot battles
  # shellcheck disable=SC2046
  COLOURS=$(python3 "$SCREEN_PY" colours "$SHOT" $(drawing_box))
  [ "$COLOURS" -gt 8 ]
}

# A check for wait_until: the drawing of a new shot differs from the one of the shot BEFORE.
drawing_changed() {
  shot start
  # shellcheck disable=SC2046
  ! python3 "$SCREEN_PY" same "$1" "$SHOT" $(drawing_box) >/dev/null
}

x_start
new_game_one_report
play_rounds $ROUNDS

step "F4 opens the battles"
point_at 200 200
xdotool key F4
window=$(wait_dialog "Battles" 30) || fail "F4 did not open the Battles window"
wait_focus "$window"
window_geometry "$window"
wait_until 30 "the battle drawing" battle_drawn || fail "the battle drawing shows only $COLOURS colours: no battle drawn"
echo "drawing: $COLOURS colours"
python3 "$SCREEN_PY" png "$SHOT" "$BUILD_DIR/e2e-battle-window.png"
end=$SHOT
step "|< shows the battle's start"
click_control "$window" 7 278 24 14
wait_until 30 "the drawing to change for the start of the battle" drawing_changed "$end" ||
  fail "the drawing did not change for the start of the battle"
close_dialog "$window" "the Battles window, on Escape," xdotool key Escape
wait_no_dialog 30 || fail "a dialog stays open"

step "the battles are saved beside the game"
menu_choose $MENU_SAVE
chooser=$(wait_dialog "Save As" 30) || fail "the Save As file chooser did not show"
wait_focus "$chooser"
type_file_name "$chooser" "the Save As file chooser" ctrl+a "war"
battles="$GAME_DIR/war.gam.battles"
wait_file "$battles" 30 || fail "no battle file beside the saved game: $(ls -la "$GAME_DIR")"
# The first line ties the file to the saved game beside it; the battles' own header follows.
head -n1 "$battles" | grep -qE "^Vorquendalithsar tie [0-9a-f]{16} [0-9]+$" ||
  fail "the battle file is not tied to its game"
sed -n 2p "$battles" | grep -qx "Vorquendalithsar battles 1" || fail "the battle file has no header"
count=$(grep -c '^battle ' "$battles")
[ "$count" -gt 0 ] || fail "the battle file holds no battle"
echo "battle file: $count battles"

quit_game
exit 0
