#!/usr/bin/env bash
# `cpack -G DEB` makes a Debian package whose dependencies come from the libraries the program
# links; lintian finds no error and no warning in it; it holds only the game's own folders of
# the games layout, with a stripped program; unpacked into a temporary folder (not installed),
# it holds what `cmake --install` installs, and its program started from another folder shows
# the title screen with its images.
# Arguments: the game binary, the build folder.
BUILD_DIR=$2
source "$(dirname "$0")/lib_installed.sh"

step "package"
(cd "$E2E_TMP" && cpack --config "$BUILD_DIR/CPackConfig.cmake" -G DEB -B "$E2E_TMP/package") \
  >"$E2E_TMP/cpack.log" 2>&1 || fail "cpack failed: $(cat "$E2E_TMP/cpack.log")"
deb=$(ls "$E2E_TMP"/package/vorquendalithsar_*.deb 2>/dev/null | head -n1)
[ -n "$deb" ] || fail "no package made: $(cat "$E2E_TMP/cpack.log")"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# Each library the program links brings its package.
for library in libglut libgtk-3 libglu1 libfreetype zlib1g libfontconfig libx11 libc6; do
  grep -q "$library" <<<"$depends" || fail "the package does not depend on $library"
done
grep -q "fonts-liberation" <<<"$depends" || fail "the package does not name the font"

step "file list"
# Every file in a folder of the game's own or a shared one it adds to; nothing in /usr/bin.
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$E2E_TMP/files"
allowed=(
  "/usr/games/vorquendalithsar"
  "/usr/share/games/vorquendalithsar/data/[^/]+\.(tga|png)"
  "/usr/share/games/vorquendalithsar/installed"
  "/usr/share/doc/vorquendalithsar/(copyright|changelog\.Debian\.gz)"
  "/usr/share/man/man6/vorquendalithsar\.6\.gz"
  "/usr/share/lintian/overrides/vorquendalithsar"
  "/usr/share/icons/hicolor/[0-9]+x[0-9]+/apps/$APP_ID\.png"
  "/usr/share/applications/$APP_ID\.desktop"
  "/usr/share/metainfo/$APP_ID\.metainfo\.xml"
  "/usr/share/locale/(de|fr)/LC_MESSAGES/vorquendalithsar\.mo"
)
pattern="^($(IFS='|'; echo "${allowed[*]}"))$"
stray=$(grep -v '/$' "$E2E_TMP/files" | grep -Ev "$pattern")
[ -z "$stray" ] || fail "files outside the games layout: $stray"
for file in /usr/games/vorquendalithsar /usr/share/doc/vorquendalithsar/copyright \
  /usr/share/doc/vorquendalithsar/changelog.Debian.gz /usr/share/man/man6/vorquendalithsar.6.gz \
  /usr/share/games/vorquendalithsar/data/logo.tga; do
  grep -qx "$file" "$E2E_TMP/files" || fail "the package lacks $file"
done

step "lintian"
command -v lintian >/dev/null || fail "lintian is not installed (apt-get install lintian)"
# The one override the package carries is for a tag that only an upload to Debian can meet.
lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$E2E_TMP/lintian.log" 2>&1 ||
  fail "lintian: $(cat "$E2E_TMP/lintian.log")"
cat "$E2E_TMP/lintian.log"

step "unpack"
root="$E2E_TMP/root"
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x failed"
check_tree "$root" /usr
readelf -S "$root/usr/games/vorquendalithsar" | grep -q '\.symtab' && fail "the program is not stripped"

step "start from another folder"
x_start
GAME_DIR="$E2E_TMP/elsewhere"
mkdir -p "$GAME_DIR"
check_title_screen "$root/usr/games/vorquendalithsar"
echo "the unpacked package runs"
exit 0
