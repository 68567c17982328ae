#!/usr/bin/env bash
# The table-write check fails on every kind of write it knows, planted in a folder above the
# rules, and passes on the reads beside them (comparisons, const references, comments, texts).
# Usage: check_table_writes_test.sh [path of check_table_writes.sh]
set -u
check=${1:-$(dirname "$0")/check_table_writes.sh}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0

reads='#include "state/game_state.h"
// Galaxy[0][0].owner = 1; a comment
int reads(const char* t) {
  const Fleet& f = Galaxy[1][0].fleets[2];
  if (roundNumber == 3 || maxX <= 4 || homeX[0] >= 2 || PlayerType[1] != 0) return f.fighters;
  return t[0] == 0 ? 0 : static_cast<int>(sizeof "Options = 1");
}'

expect() {  # expect WHAT STATUS: runs the check on the tree in $tmp
  local what=$1 want=$2
  bash "$check" "$tmp" >"$tmp/out" 2>&1
  local got=$?
  if [ "$got" -ne "$want" ]; then
    echo "FAIL: $what: the check exited with $got, not $want"
    cat "$tmp/out"
    failed=1
  fi
}

for folder in ai dialogs shell render tools; do
  rm -rf "${tmp:?}"/*
  mkdir -p "$tmp/$folder" "$tmp/rules"
  printf '%s\n' "$reads" >"$tmp/$folder/reads.cpp"
  # The rules may write.
  printf 'void f() { Galaxy[0][0].owner = 1; ++roundNumber; }\n' >"$tmp/rules/writes.cpp"
  expect "reads in $folder/ and writes in rules/" 0
done

writes=(
  'Galaxy[s][0].fleets[1].fighters = 3;'
  'homeX[me] = -1;'
  'currentPlayer=0;'
  'Alliance[p].partner += 1;'
  'roundNumber++;'
  '--Intel[s][p].infoAge;'
  'std::memcpy(PlayerNames, names, sizeof PlayerNames);'
  'copyText(PlayerNames[2], "x");'
  'SectorView& v = Galaxy[s][0];'
  'Options.simpleRules = 1;'
  's.autoMoveFighters[p] = 5;'
  'planToWrite(s) = plan;'
  'TransitTable[d][i] = FleetSlot{};'
  'defaultPlans [p] .absolute = 1;'
)
for write in "${writes[@]}"; do
  for folder in ai dialogs shell render tools; do
    rm -rf "${tmp:?}"/*
    mkdir -p "$tmp/$folder"
    printf '%s\nvoid planted() {\n  %s\n}\n' "$reads" "$write" >"$tmp/$folder/planted.h"
    expect "'$write' in $folder/" 1
  done
  grep -q "planted.h:9:" "$tmp/out" || { echo "FAIL: '$write': the report names no line 9"; failed=1; }
done

if [ "$failed" -ne 0 ]; then exit 1; fi
echo "every planted write was reported, every read passed"
