#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every test; then runs the
# test suite again under AddressSanitizer and UndefinedBehaviorSanitizer, and each fuzzer for
# a bounded time. Prints the time each stage takes.
set -euo pipefail
cd "$(dirname "$0")/.."

stage() {
  local name=$1 start=$SECONDS status=0
  shift
  echo "== $name"
  "$@" || status=$?
  echo "== $name: $((SECONDS - start)) s$([ $status -eq 0 ] || echo ", FAILED")"
  return $status
}

stage "dependencies" bash scripts/install-deps.sh
stage "build" bash scripts/build.sh -DQUIL_WERROR=ON
stage "tests" ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 600
stage "tests under sanitizers" bash scripts/sanitize.sh
stage "fuzzing" bash scripts/fuzz.sh
