#!/usr/bin/env bash
# Installs what is missing, builds the game twice (plain with warnings as errors, and with
# AddressSanitizer + UndefinedBehaviorSanitizer) and runs every test of both builds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=$(nproc)
# Tests never write into the user's home: GTK and Mesa get a private one.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache" \
  XDG_DATA_HOME="$scratch/data" XDG_STATE_HOME="$scratch/state" XDG_RUNTIME_DIR="$scratch/run"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export GSETTINGS_BACKEND=memory MESA_SHADER_CACHE_DISABLE=true NO_AT_BRIDGE=1

run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -DVQ_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  # GL and dialog tests draw on a virtual screen; the end-to-end tests start their own.
  xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

run_suite build
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite build-sanitize -DVQ_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
