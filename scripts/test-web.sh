#!/usr/bin/env bash
# The browser edition's tests: builds the site (build-web/) and the desktop build's
# expected_run (build/), installs the tests' npm packages from tests/web/package-lock.json,
# then drives the site in Debian's chromium headless: the sessions, the page's text and the
# listener's keys (tests/web/web_test.mjs), phones, tablets, the browser's own keys, offline
# visits, contrast and stored states (tests/web/device_test.mjs), damaged storage, a cache that
# heals and a new build (tests/web/storage_test.mjs), a low-vision visitor's window
# sizes, zoom, focus, magnified answer, taps, layout at load and first page heard through a real
# Speech Dispatcher (tests/web/low_vision_test.mjs); the sessions and the low-vision tests that
# Firefox can run again in Debian's firefox-esr headless (installed with the site's packages);
# then in chromium headed with
# Orca reading it, on a private desktop (tests/web/orca_desktop.sh, orca_test.mjs).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build-web.sh > /dev/null
[ -x build/tests/expected_run ] || cmake --build build -j "${QUIL_JOBS:-6}" --target expected_run > /dev/null
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error > /dev/null)
report=$(mktemp)
trap 'rm -f "$report"' EXIT
status=0
QUIL_SITE=$(pwd)/build-web/site
QUIL_EXPECTED_RUN=$(pwd)/build/tests/expected_run
QUIL_SOURCE=$(pwd)
export QUIL_SITE QUIL_EXPECTED_RUN QUIL_SOURCE
node --test --test-reporter=spec --test-timeout=180000 tests/web/web_test.mjs tests/web/device_test.mjs \
  tests/web/storage_test.mjs tests/web/low_vision_test.mjs 2>&1 |
  tee "$report" || status=$?
# The same sessions and low-vision tests in Debian's firefox-esr, driven over WebDriver BiDi.
QUIL_BROWSER=firefox node --test --test-reporter=spec --test-timeout=180000 tests/web/web_test.mjs \
  tests/web/low_vision_test.mjs 2>&1 |
  tee -a "$report" || status=$?
# Orca can take a while to start; the desktop waits for it to say it is on, each test is bounded.
timeout 600 bash tests/web/orca_desktop.sh \
  node --test --test-force-exit --test-reporter=spec tests/web/orca_test.mjs 2>&1 | tee -a "$report" || status=$?
# A closing line in CTest's words, which the test command adds up.
total=$(sed -n 's/^ℹ tests \([0-9]*\)$/\1/p' "$report" | awk '{ n += $1 } END { print n }')
failed=$(sed -n 's/^ℹ fail \([0-9]*\)$/\1/p' "$report" | awk '{ n += $1 } END { print n }')
echo "browser tests: tests passed, ${failed:-?} tests failed out of ${total:-0}"
exit $status
