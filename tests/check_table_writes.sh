#!/usr/bin/env bash
# Only state/ and rules/ write the game tables (what a saved game holds); ai/, dialogs/,
# shell/, render/ and tools/ read them and give their orders as commands (rules/commands.h).
# Reports every line of those folders that assigns to a table, changes it with ++ or --,
# copies into it, binds a writable reference to it or asks for a plan to write.
# Usage: check_table_writes.sh [source root]
set -u
root=${1:-.}

tables='Galaxy|Intel|TransitTable|EventQueue|PlayerNames|PlayerType|homeX|homeY|homeZ|Alliance'
tables+='|allianceAllowed|AllianceEnded|defaultPlans|Options|roundNumber|currentPlayer'
tables+='|maxX|maxY|maxZ|autoMoveTarget|autoMoveFighters|autoMoveDestroyers'
# A table, then any indexes and fields: the place that an operator after it would change.
place="\\b($tables)\\b(\\s*\\[[^]]*\\]|\\s*\\.\\s*[A-Za-z_][A-Za-z_0-9]*)*"
patterns=(
  "$place\\s*([-+*/%&|^]|<<|>>)?=([^=]|\$)"
  "$place\\s*(\\+\\+|--)"
  "(\\+\\+|--)\\s*$place"
  "\\b(memcpy|memmove|memset|copyText|snprintf|strncpy|std::fill|std::copy|std::swap)\\s*\\(\\s*&?\\s*$place"
  "^([^/]|/[^/])*[A-Za-z_][A-Za-z_0-9]*\\s*&\\s*[A-Za-z_][A-Za-z_0-9]*\\s*=\\s*$place"
  "\\bplanToWrite\\s*\\("
)

failed=0
for folder in ai dialogs shell render tools; do
  [ -d "$root/$folder" ] || continue
  while IFS= read -r file; do
    # Comments and the texts in quotes say nothing about what the code writes.
    stripped=$(sed -E 's://.*$::; s/"([^"\\]|\\.)*"/""/g' "$file")
    for pattern in "${patterns[@]}"; do
      while IFS= read -r hit; do
        [ -n "$hit" ] || continue
        # A comparison (==, <=, >=, !=) is a read.
        if [ "$failed" -eq 0 ]; then echo "Writes to the game tables outside state/ and rules/:"; fi
        failed=1
        echo "  ${file#"$root/"}:$hit"
      done < <(grep -nE "$pattern" <<<"$stripped" | grep -vE "const\\s+[A-Za-z_:<>]+\\s*&")
    done
  done < <(find "$root/$folder" -name '*.cpp' -o -name '*.h' | sort)
done

if [ "$failed" -ne 0 ]; then exit 1; fi
echo "no file of ai/, dialogs/, shell/, render/ or tools/ writes a game table"
