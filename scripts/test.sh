#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every test; then the
# browser edition's tests against its built site; then builds, checks, installs and removes the
# Debian package; then runs the test suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and each fuzzer for a bounded time. Prints the time each stage
# takes.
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

# The test runs' own summaries, added up for the closing line.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
summarised() { "$@" 2>&1 | tee -a "$log"; }

stage "dependencies" bash scripts/install-deps.sh
stage "build" bash scripts/build.sh -DQUIL_WERROR=ON
stage "layers" bash scripts/check-layers.sh
stage "shellcheck" bash scripts/shellcheck.sh
stage "tests" summarised ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 600
stage "browser edition" summarised bash scripts/test-web.sh
stage "package" bash tests/package_test.sh
stage "tests under sanitizers" summarised bash scripts/sanitize.sh
stage "fuzzing" bash scripts/fuzz.sh

sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\1 \2/p' "$log" |
  awk '{ failed += $1; total += $2 } END { printf "tests: %d passed, %d failed\n", total - failed, failed }'
