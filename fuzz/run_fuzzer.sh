#!/usr/bin/env bash
# Runs one fuzzer for VQ_FUZZ_SECONDS (30) from the real files in fuzz/corpus/NAME, when there
# are any. New inputs go to a scratch folder, so the repository's corpus stays as it is.
# Usage: run_fuzzer.sh FUZZER_BINARY CORPUS_FOLDER
set -euo pipefail
binary=$1 corpus=$2
seconds=${VQ_FUZZ_SECONDS:-30}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
seeds=()
[ -d "$corpus" ] && seeds+=("$corpus")
name=$(basename "$binary")
if ! "$binary" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=4096 \
  -artifact_prefix="$scratch/" "$scratch" "${seeds[@]}" >"$scratch/log" 2>&1; then
  tail -n 60 "$scratch/log"
  # Keep what made it fail where a reader of the CI log can find it.
  keep=${VQ_FUZZ_KEEP:-${TMPDIR:-/tmp}}/vq-fuzz-failures/$name-$$
  mkdir -p "$keep"
  cp "$scratch"/crash-* "$scratch"/leak-* "$scratch"/timeout-* "$scratch"/oom-* "$keep"/ 2>/dev/null || true
  cp "$scratch/log" "$keep/log"
  echo "$name found a fault; its inputs and log are in $keep" >&2
  exit 1
fi
echo "$name: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$scratch/log" | tail -n 1)"
