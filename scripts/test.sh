#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh -DQUIL_WERROR=ON
ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 600
