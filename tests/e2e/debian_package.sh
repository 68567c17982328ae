#!/usr/bin/env bash
# `cpack -G DEB` makes a Debian package whose dependencies come from the libraries the program
# links; unpacked into a temporary folder (not installed), it holds what `cmake --install`
# installs, and its program started from another folder shows the title screen with its
# images.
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

step "unpack"
root="$E2E_TMP/root"
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x failed"
check_tree "$root" /usr

step "start from another folder"
x_start
GAME_DIR="$E2E_TMP/elsewhere"
mkdir -p "$GAME_DIR"
check_title_screen "$root/usr/bin/vorquendalithsar"
echo "the unpacked package runs"
exit 0
