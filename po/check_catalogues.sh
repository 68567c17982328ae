#!/usr/bin/env bash
# The template holds exactly the texts the sources mark for translation (a text shown through
# tr() but missing from the template fails here), and every catalogue translates each of them,
# with no fuzzy, untranslated or stale entry, and passes msgfmt --check.
# Usage: check_catalogues.sh SOURCE_ROOT
set -uo pipefail
root=$1
failed=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
bash "$root/po/make_pot.sh" "$root" "$tmp/fresh.pot" || exit 1
if ! diff -u "$root/po/vorquendalithsar.pot" "$tmp/fresh.pot" >"$tmp/pot.diff"; then
  echo "po/vorquendalithsar.pot is not the template of the sources" \
    "(cmake --build build --target update-pot, then translate):"
  cat "$tmp/pot.diff"
  failed=1
fi
while read -r lang; do
  po="$root/po/$lang.po"
  if ! msgcmp "$po" "$tmp/fresh.pot" 2>"$tmp/msgcmp.log"; then
    echo "po/$lang.po lacks texts of the template:"
    cat "$tmp/msgcmp.log"
    failed=1
  fi
  if ! LC_ALL=C msgfmt --check --statistics -o /dev/null "$po" 2>"$tmp/stats"; then
    echo "msgfmt --check refuses po/$lang.po:"
    failed=1
  fi
  cat "$tmp/stats"
  if grep -Eq 'fuzzy|untranslated' "$tmp/stats"; then
    echo "po/$lang.po has fuzzy or untranslated entries"
    failed=1
  fi
  stale=$(msgattrib --only-obsolete "$po")
  if [ -n "$stale" ]; then
    echo "po/$lang.po keeps obsolete entries (msgattrib --no-obsolete):"
    echo "$stale"
    failed=1
  fi
done <"$root/po/LINGUAS"
[ "$failed" -eq 0 ] && echo "the template matches the sources and every catalogue is complete"
exit "$failed"
