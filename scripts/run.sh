#!/usr/bin/env bash
# Installs what is missing, builds, and starts QUILSET in the folder run/, which hands over
# to QUILMOR there. The default pronunciation dictionary is put there unless one exists.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
mkdir -p run
[ -e run/QUIL.DIC ] || cp data/QUIL.DIC run/QUIL.DIC
cd run
exec ../build/quilset
