#!/usr/bin/env bash
# Builds the browser edition with Debian's emscripten into build-web/ and writes the static
# site to build-web/site/: index.html, quilmor.js and quilmor.wasm (the default QUIL.DIC
# embedded), the web app manifest with its icons, and the service worker sw.js. Installs what
# is missing first. Extra CMake options may follow.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh web
# Emscripten's optimizer needs Debian's node modules, also under a node of another origin.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release "$@" > /dev/null
cmake --build build-web -j "${QUIL_JOBS:-6}"
echo "site: $(pwd)/build-web/site/"
