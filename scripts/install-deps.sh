#!/usr/bin/env bash
# Installs the Debian packages the project needs that are not installed yet; with the
# argument "web", those of the browser edition (its build and its tests) instead.
set -euo pipefail

if [ "${1:-}" = web ]; then
  # The site's icons are drawn by a program built for this machine with libpng.
  packages=(emscripten chromium firefox-esr python3 g++ libpng-dev)
  # The site's scripts are minified, and its program file optimised for size again, after the link.
  packages+=(terser binaryen)
  # Boost.Math's headers give the figures beyond the results, in the browser build too.
  packages+=(libboost-math-dev)
  # A real screen reader on a private desktop reads the site in the tests.
  packages+=(orca at-spi2-core dbus-daemon speech-dispatcher xvfb xdotool gsettings-desktop-schemas libglib2.0-bin)
  # Node and npm drive the browser tests; a node from elsewhere already on the PATH is kept.
  command -v node > /dev/null || packages+=(nodejs)
  command -v npm > /dev/null || packages+=(npm)
else
  packages=(
    build-essential cmake pkg-config
    libsdl2-dev libespeak-ng-dev espeak-ng-data espeak-ng libpng-dev
    speech-dispatcher
    libbrlapi-dev brltty xbrlapi
    libboost-math-dev
    googletest libgtest-dev libbenchmark-dev r-base-core python3-scipy
    xvfb xauth xdotool imagemagick libx11-dev libxdamage-dev clang shellcheck tmux stress-ng x11-xkb-utils
    libclang-rt-14-dev llvm-14
    debhelper dpkg-dev fakeroot lintian appstream man-db
  )
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
