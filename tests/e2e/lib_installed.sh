#!/usr/bin/env bash
# Helpers of the tests of an installed copy of the game (cmake --install, the Debian package).
# Source it after setting BUILD_DIR; it sources lib_game.sh.
#
#   check_tree ROOT PREFIX       checks the installed files below ROOT/PREFIX
#   check_title_screen BINARY    starts BINARY in GAME_DIR and checks the title screen shows
#                                its images, then ends the game

source "$(dirname "${BASH_SOURCE[0]}")/lib_game.sh"

APP_ID=net.vorquendalithsar.Vorquendalithsar
ICON_SIZES=(16 32 48 64 128 256 512)

# Prints "WIDTH HEIGHT" of a PNG file, or nothing when it is not one.
png_size() {
  python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read(24)
if data[:8] == b"\x89PNG\r\n\x1a\n" and data[12:16] == b"IHDR":
    print(*struct.unpack(">II", data[16:24]))
PY
}

check_tree() {
  local root=$1 prefix=$2 share size n
  share="$root$prefix/share"
  [ -x "$root$prefix/games/vorquendalithsar" ] || fail "no program in $prefix/games"
  [ ! -e "$root$prefix/bin" ] || fail "a program in $prefix/bin: $(ls "$root$prefix/bin")"
  for n in $(seq -w 1 44) back logo; do
    [ -s "$share/games/vorquendalithsar/data/$n.tga" ] ||
      fail "no image $n.tga in share/games/vorquendalithsar/data"
  done
  [ ! -e "$share/vorquendalithsar" ] || fail "images left in share/vorquendalithsar"
  [ -f "$share/games/vorquendalithsar/installed" ] || fail "no installed copy's marker"
  local doc="$share/doc/vorquendalithsar"
  grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' \
    "$doc/copyright" || fail "no machine-readable copyright file"
  gzip -t "$doc/changelog.Debian.gz" || fail "no compressed changelog.Debian.gz"
  zcat "$doc/changelog.Debian.gz" | head -n1 | grep -q '^vorquendalithsar (.*-1) ' ||
    fail "the changelog's first line: $(zcat "$doc/changelog.Debian.gz" | head -n1)"
  for size in "${ICON_SIZES[@]}"; do
    local icon="$share/icons/hicolor/${size}x${size}/apps/$APP_ID.png"
    [ -f "$icon" ] || fail "no icon of $size pixels"
    [ "$(png_size "$icon")" = "$size $size" ] || fail "the $size-pixel icon is $(png_size "$icon")"
  done
  local entry="$share/applications/$APP_ID.desktop" meta="$share/metainfo/$APP_ID.metainfo.xml"
  local manual="$E2E_TMP/vorquendalithsar.6"
  [ ! -e "$share/man/man6/vorquendalithsar.6" ] || fail "the manual page is not compressed"
  gzip -dc "$share/man/man6/vorquendalithsar.6.gz" >"$manual" || fail "no manual page in man6"
  [ -f "$entry" ] && [ -f "$meta" ] && [ -f "$manual" ] || fail "menu entry, metadata or manual missing"
  desktop-file-validate "$entry" || fail "desktop-file-validate refused the menu entry"
  grep -qx "Exec=vorquendalithsar --desktop" "$entry" || fail "the menu entry does not pass --desktop"
  grep -qx "Icon=$APP_ID" "$entry" || fail "the menu entry names another icon"
  grep -qx "Categories=Game;StrategyGame;" "$entry" || fail "the menu entry's categories"
  grep -qx "StartupWMClass=Vorquendalithsar" "$entry" || fail "the menu entry's window class"
  appstreamcli validate --no-net "$meta" || fail "appstreamcli refused the metadata"
  # The menu entry, the metadata and the game's texts in German and French.
  local lang
  for lang in de fr; do
    grep -qx "Name\[$lang\]=Vorquendalithsar" "$entry" || fail "the menu entry has no Name[$lang]"
    grep -q "^Comment\[$lang\]=." "$entry" || fail "the menu entry has no Comment[$lang]"
    grep -q "<summary xml:lang=\"$lang\">" "$meta" || fail "the metadata has no $lang summary"
    msgunfmt "$share/locale/$lang/LC_MESSAGES/vorquendalithsar.mo" >/dev/null 2>&1 ||
      fail "no $lang catalogue in share/locale"
  done
  local version
  version=$("$root$prefix/games/vorquendalithsar" --version | awk '{print $2}')
  grep -q "<release version=\"$version\"" "$meta" || fail "the metadata lacks release $version"
  local warnings
  warnings=$(groff -man -ww -z -Tutf8 "$manual" 2>&1)
  [ -z "$warnings" ] || fail "the manual page has faults: $warnings"
  groff -man -Tascii -P -cbou "$manual" 2>/dev/null | grep -q -- "--desktop" || fail "the manual lacks --desktop"
}

# The title screen with its images: no message box (a missing image shows one for each file),
# the side panel drawn, and the star field of the background tile in the margin left of the
# map (one colour there would be a missing or blank image).
check_title_screen() {
  start_game_window "$1"
  [ -z "$(visible_dialogs)" ] || fail "a message box is open on the title screen"
  shot title
  local colours
  colours=$(python3 "$SCREEN_PY" colours "$SHOT" $((GAME_X + 0)) $((GAME_Y + 30)) \
    $((GAME_X + 16)) $((GAME_Y + 400)))
  [ "$colours" -ge 20 ] || fail "the background shows $colours colours: no star field"
  # The desktop matches the window to the menu entry by its class.
  xprop -id "$GAME_WINDOW" WM_CLASS | grep -q '= "vorquendalithsar", "Vorquendalithsar"$' ||
    fail "the window's class: $(xprop -id "$GAME_WINDOW" WM_CLASS)"
  quit_game
}
