#!/usr/bin/env bash
# Installs what is missing, builds the game and its images (nothing else: no test, no
# benchmark) and starts it in its build folder, where it finds its images and keeps its
# preferences, highscores, settings and saved games.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build >/dev/null
cmake --build build -j "$(nproc)" --target vorquendalithsar game_data
cd build
exec ./vorquendalithsar
