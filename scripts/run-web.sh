#!/usr/bin/env bash
# Builds the browser edition if it is not built yet and serves build-web/site/ (or the folder
# QUIL_SITE_DIR names) on 127.0.0.1 (port 8017 unless QUIL_PORT says otherwise) until stopped
# with Ctrl+C.
set -euo pipefail
cd "$(dirname "$0")/.."
site=${QUIL_SITE_DIR:-build-web/site}
[ -f "$site/quilmor.wasm" ] || bash scripts/build-web.sh
port=${QUIL_PORT:-8017}
echo "QUILMOR in the browser: http://127.0.0.1:$port/  (setup again: http://127.0.0.1:$port/?setup)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
