#!/usr/bin/env bash
# Installs what is missing, builds the game twice (plain with warnings as errors, and with
# AddressSanitizer + UndefinedBehaviorSanitizer) and runs every test of both builds; then
# builds the fuzzers of the file readers with clang and runs each for a fixed time.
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
  # GL and dialog tests draw on a virtual screen (which must not reset between two test
  # programs: one connecting meanwhile is refused); the end-to-end tests start their own.
  xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

run_suite build
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite build-sanitize -DVQ_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug

# Each file reader's fuzzer runs VQ_FUZZ_SECONDS (30) from the real files in fuzz/corpus; new
# inputs go to a scratch folder, so the repository's corpus stays as it is. Only the fuzz
# targets and the libraries they link are built. A crash, an overflow or a leak fails CI.
run_fuzzers() {
  local dir=build-fuzz seconds=${VQ_FUZZ_SECONDS:-30}
  local names=(saved_game tga highscore preferences)
  CC=clang CXX=clang++ cmake -S . -B "$dir" -DVQ_WERROR=ON -DVQ_FUZZ=ON >/dev/null
  cmake --build "$dir" -j "$jobs" --target "${names[@]/#/fuzz_}"
  for name in "${names[@]}"; do
    mkdir -p "$scratch/corpus_$name"
    local log="$scratch/fuzz_$name.log"
    if ! "$dir/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=4096 \
      "$scratch/corpus_$name" "fuzz/corpus/$name" >"$log" 2>&1; then
      tail -n 60 "$log"
      echo "fuzz_$name found a fault" >&2
      return 1
    fi
    echo "fuzz_$name: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$log" | tail -n 1)"
  done
}
run_fuzzers
