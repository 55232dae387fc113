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
# Orca reading it, on a private desktop (tests/web/orca_desktop.sh, orca_test.mjs). An Orca
# that runs before the Orca tests (a harmless stand-in named orca) must still run after them.
# The browsers and Orca run with HOME and the XDG folders in a folder of their own.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build-web.sh > /dev/null
[ -x build/tests/expected_run ] || cmake --build build -j "${QUIL_JOBS:-6}" --target expected_run > /dev/null
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error > /dev/null)
report=$(mktemp)
private=$(mktemp -d)
neighbour=
# shellcheck disable=SC2317  # run by the trap
end_all() {
  if [ -n "$neighbour" ]; then kill "$neighbour" 2>/dev/null || true; fi
  rm -rf "$report" "$private"
}
trap end_all EXIT
mkdir -p "$private/home" "$private/tmp"
mkdir -m 700 "$private/runtime"
export HOME=$private/home XDG_CONFIG_HOME=$private/home/.config XDG_DATA_HOME=$private/home/.local/share
export XDG_CACHE_HOME=$private/home/.cache XDG_RUNTIME_DIR=$private/runtime
# A test waits for its event; node's bound of a whole test only catches a hang.
test_timeout=$((1000 * 5 * ${QUIL_WATCHDOG:-180}))
status=0
QUIL_SITE=$(pwd)/build-web/site
QUIL_EXPECTED_RUN=$(pwd)/build/tests/expected_run
QUIL_SOURCE=$(pwd)
export QUIL_SITE QUIL_EXPECTED_RUN QUIL_SOURCE
node --test --test-reporter=spec --test-timeout="$test_timeout" tests/web/web_test.mjs tests/web/device_test.mjs \
  tests/web/storage_test.mjs tests/web/low_vision_test.mjs 2>&1 |
  tee "$report" || status=$?
# The same sessions and low-vision tests in Debian's firefox-esr, driven over WebDriver BiDi.
QUIL_BROWSER=firefox node --test --test-reporter=spec --test-timeout="$test_timeout" tests/web/web_test.mjs \
  tests/web/low_vision_test.mjs 2>&1 |
  tee -a "$report" || status=$?
# Someone's Orca, running before the tests: a harmless program named orca.
cp "$(command -v sleep)" "$private/orca"
"$private/orca" infinity &
neighbour=$!
# The desktop waits for its Orca to say it is on; each test is bounded.
bash tests/web/orca_desktop.sh \
  node --test --test-force-exit --test-reporter=spec tests/web/orca_test.mjs 2>&1 | tee -a "$report" || status=$?
neighbour_tests=1 neighbour_failed=0
if [[ "$(ps -o stat=,comm= -p "$neighbour" 2>/dev/null)" =~ ^[^Z].*\ orca$ ]]; then
  echo "ok: an Orca that ran before the Orca tests still runs after them"
else
  echo "not ok: an Orca that ran before the Orca tests was ended by them"
  neighbour_failed=1 status=1
fi
# A closing line in CTest's words, which the test command adds up.
total=$(sed -n 's/^ℹ tests \([0-9]*\)$/\1/p' "$report" | awk '{ n += $1 } END { print n }')
failed=$(sed -n 's/^ℹ fail \([0-9]*\)$/\1/p' "$report" | awk '{ n += $1 } END { print n }')
echo "browser tests: tests passed, $((${failed:-0} + neighbour_failed)) tests failed out of $((${total:-0} + neighbour_tests))"
exit $status
