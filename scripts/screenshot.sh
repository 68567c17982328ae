#!/usr/bin/env bash
# Makes docs/screenshot.png, the README's picture of a game in progress: builds the game, plays
# a few rounds of one human against three computer players on a private X server (Xvfb) and
# keeps the game window. Run it again when the screen changes.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
cmake -S . -B build >/dev/null
cmake --build build -j "$(nproc)" --target vorquendalithsar game_data >/dev/null
BUILD_DIR="$root/build"
TEST_NAME=screenshot
source tests/e2e/lib_game.sh
set +e

ROUNDS=6

# Slot 0 a human, slots 1 to 3 the computer personalities "Blade", "Azrael" and "Roderick";
# the 3-D galaxy, planets that revolt, alien attacks.
python3 - "$GAME_DIR/vexalune.prefs" <<'PY'
import sys
names = ["Vela", "Aurora", "Blade", "Stone", "Azrael", "Ground", "Roderick", "Sand",
         "Doraperem", "Oredean", "1010011010", "Cylon"]
data = b"".join(n.encode().ljust(21, b"\0") for n in names) + bytes([1, 2, 5, 6, 0, 0, 0x03, 0])
assert len(data) == 260
open(sys.argv[1], "wb").write(data)
PY

x_start
start_game_window "$root/build/vorquendalithsar"
new_game
for round in $(seq 2 $((ROUNDS + 1))); do
  shot before-round
  end_turn
  wait_round_change "$SHOT" 120 || fail "round $round did not come"
  read_events
done
# The pointer rests on the map, so that the panel describes a sector.
point_at 220 220
sleep 1
shot game
python3 "$SCREEN_PY" png "$SHOT" docs/screenshot.png "$GAME_X" "$GAME_Y" $((GAME_X + 638)) \
  $((GAME_Y + 478))
# With ImageMagick at hand the picture is cut to 256 colours: half the size, the same look.
if convert -version 2>/dev/null | grep -q ImageMagick; then
  convert docs/screenshot.png -colors 256 PNG8:docs/screenshot.png
fi
echo "wrote docs/screenshot.png ($(stat -c %s docs/screenshot.png) bytes)"
quit_game
