#!/usr/bin/env bash
# Installs every Debian package the game, its tools and its tests need.
# Safe to run again: only missing packages are installed.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  freeglut3-dev libglu1-mesa-dev libgl-dev libgl1-mesa-dri
  libgtk-3-dev libfreetype-dev libfontconfig-dev zlib1g-dev libsodium-dev
  fonts-liberation fonts-dejavu-core
  xvfb xauth xdotool openbox x11-utils x11-apps python3 gzip
  desktop-file-utils appstream dpkg-dev file groff-base lintian gettext
  clang libclang-rt-14-dev
  nlohmann-json3-dev parallel
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
