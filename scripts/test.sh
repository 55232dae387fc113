#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every test; then the
# browser edition's tests against its built site; then builds, checks, installs and removes the
# Debian package; then runs the test suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and each fuzzer for a bounded time. Every stage runs, also after
# one has failed; the whole output goes to a log file under build-logs/, which the command
# names. It ends with a table of the stages (passed or failed, and time) and the line
# "tests: N passed, N failed", and exits 1 when anything failed (scripts/stages.sh).
# QUIL_JOBS sets the parallel jobs of the builds and test runs (default: every core).
# QUIL_FAIL_STAGE="NAME ..." makes stages fail on purpose; QUIL_VERBOSE=1 shows all output;
# QUIL_TEST_LOG names the log file.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
# shellcheck source=scripts/stages.sh
source scripts/stages.sh
jobs=${QUIL_JOBS:-$(nproc)}
export QUIL_JOBS=$jobs

stages_begin "${QUIL_TEST_LOG:-build-logs/test-$(date +%Y%m%d-%H%M%S).log}"
stage dependencies bash scripts/install-deps.sh
stage build bash scripts/build.sh -DQUIL_WERROR=ON
stage layers bash scripts/check-layers.sh
stage shellcheck bash scripts/shellcheck.sh
stage tests ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600
stage browser bash scripts/test-web.sh
stage package bash tests/package_test.sh
stage sanitizers bash scripts/sanitize.sh
stage fuzzing bash scripts/fuzz.sh
stages_end
