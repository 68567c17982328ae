#!/usr/bin/env bash
# Kill trials of the saved game and its history, longer than the test suite runs them: the
# autosave killed at random moments, and a first save over an older game's pair killed at
# random moments, each KILLS times (200 unless given). Every trial checks the pair a load
# would find; the figures say where the kills landed.
# Usage: scripts/soak_kills.sh [KILLS] [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
kills=${1:-200}
dir=${2:-build}
cmake --build "$dir" -j 3 --target test_state test_shell >/dev/null
export VQ_KILL_TRIALS=$kills
"$dir/tests/test_state" --gtest_filter='SavedPairTest.FirstSavesOver*'
"$dir/tests/test_shell" --gtest_filter='AutosaveTest.AutosavesKilledAt*'
