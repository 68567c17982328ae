#!/usr/bin/env bash
# Writes the template of every text a player reads: the sources of the layers that show texts
# (tr, trPlural, trMark), the desktop entry and the AppStream metadata. The template carries
# no locations and no creation date, so that it changes only when a text does.
# Usage: make_pot.sh SOURCE_ROOT OUTPUT
set -euo pipefail
root=$1
out=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$root"
mapfile -t sources < <(ls shell/*.cpp shell/*.h dialogs/*.cpp dialogs/*.h render/*.cpp render/*.h \
  toolkit/*.cpp toolkit/*.h | LC_ALL=C sort)
common=(--package-name=vorquendalithsar --msgid-bugs-address=developers@vorquendalithsar.net
  --no-location --from-code=UTF-8 --force-po)
xgettext "${common[@]}" --language=C++ --keyword= --keyword=tr --keyword=trPlural:1,2 \
  --keyword=trMark --add-comments=TRANSLATORS: -o "$tmp/all.pot" "${sources[@]}"
xgettext "${common[@]}" --join-existing --language=Desktop -o "$tmp/all.pot" \
  desktop/vorquendalithsar.desktop.in
xgettext "${common[@]}" --join-existing --its=/usr/share/gettext/its/metainfo.its \
  -o "$tmp/all.pot" desktop/vorquendalithsar.metainfo.xml.in
msgcat --sort-output --no-location "$tmp/all.pot" | sed '/^"POT-Creation-Date: /d' >"$tmp/sorted.pot"
mv "$tmp/sorted.pot" "$out"
