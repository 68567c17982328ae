#!/usr/bin/env bash
# Installs what is missing, builds the game twice (plain with warnings as errors, and with
# AddressSanitizer + UndefinedBehaviorSanitizer) and runs the tests of both builds; then builds
# the fuzzers with clang and runs each for a fixed time. The end-to-end scripts run once, in the
# sanitizer build, where they also catch memory faults. --only PART runs one part.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  cat <<'TEXT'
Usage: scripts/test.sh [--only PART]

Without --only: every part of both builds, then the fuzzers.
Parts:
  unit      the unit tests (tables, rules, computer players, dialogs, shell, tools), both builds
  gl        the drawing tests read back from a GL window, both builds
  gtk       the tests of real GTK windows, both builds
  e2e       the end-to-end scripts of the real program, sanitizer build
  format    the layer, formatting, timeout and part checks, both builds
  sanitize  the whole sanitizer build (all of the above in it)
  fuzz      each fuzzer for VQ_FUZZ_SECONDS (default 30) seconds
Each build is a CMake preset (CMakePresets.json): release, sanitize and fuzz.
TEXT
}

only=""
while [ $# -gt 0 ]; do
  case $1 in
    --only)
      [ $# -ge 2 ] || { usage >&2; exit 2; }
      only=$2
      shift 2
      ;;
    --help | -h)
      usage
      exit 0
      ;;
    *)
      echo "scripts/test.sh: unknown argument '$1'" >&2
      usage >&2
      exit 2
      ;;
  esac
done
case $only in
  "" | unit | gl | gtk | e2e | format | sanitize | fuzz) ;;
  *)
    echo "scripts/test.sh: unknown part '$only'" >&2
    usage >&2
    exit 2
    ;;
esac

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

# Builds a preset and runs its tests, those of one part when a label is given.
run_preset() {
  local preset=$1 label=${2:-}
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  local select=()
  [ -n "$label" ] && select=(-L "^${label}\$")
  # GL and dialog tests draw on a virtual screen (which must not reset between two test
  # programs: one connecting meanwhile is refused); the end-to-end tests start their own.
  xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
    ctest --preset "$preset" -j "$jobs" "${select[@]}"
}

case $only in
  "")
    run_preset release
    run_preset sanitize
    run_preset fuzz
    ;;
  unit | gl | gtk | format)
    run_preset release "$only"
    run_preset sanitize "$only"
    ;;
  e2e) run_preset sanitize e2e ;;
  sanitize) run_preset sanitize ;;
  fuzz) run_preset fuzz ;;
esac
