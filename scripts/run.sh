#!/usr/bin/env bash
# Installs what is missing, builds the two programs (not the test suite) and starts QUILSET in
# the folder run/, which hands over to QUILMOR there; the arguments go to QUILSET
# (`bash scripts/run.sh --text` for the terminal edition). The default pronunciation
# dictionary is put there unless one exists.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j "${QUIL_JOBS:-$(nproc)}" --target quilset quilmor
text=
for argument in "$@"; do [ "$argument" != --text ] || text=1; done
if [ -z "$text" ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: there is no display here for the window (DISPLAY is not set)." >&2
  echo "run.sh: the terminal edition runs without one: bash scripts/run.sh --text" >&2
  exit 1
fi
mkdir -p run
[ -e run/QUIL.DIC ] || cp data/QUIL.DIC run/QUIL.DIC
cd run
exec ../build/quilset "$@"
