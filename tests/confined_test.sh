#!/usr/bin/env bash
# confined.sh finds a folder made beside XDG_RUNTIME_DIR, as brltty makes one named for the
# user; and the braille tests, each with a real brltty, leave nothing outside the folder.
#   confined_test.sh BUILD_FOLDER
set -euo pipefail
here=$(dirname "$(realpath "$0")")
build=$1
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# shellcheck disable=SC2016  # expanded by the command's own shell
if out=$(bash "$here/confined.sh" sh -c 'mkdir "$XDG_RUNTIME_DIR/../$(id -u)"' 2>&1); then
  fail "a folder made beside XDG_RUNTIME_DIR was not found: $out"
elif ! grep -q "beside HOME and XDG_RUNTIME_DIR: $(id -u)" <<<"$out"; then
  fail "the folder made beside XDG_RUNTIME_DIR was not named: $out"
fi

# The braille tests side by side, as in the whole run, so that this test takes about as long
# as the longest of them.
if ! out=$(bash "$here/confined.sh" ctest --test-dir "$build" -L braille -j 12 --output-on-failure 2>&1); then
  echo "$out" | tail -n 40
  fail "the braille tests made something outside their folder, or failed"
fi

if [ "$failures" -gt 0 ]; then
  echo "confined_test: $failures check(s) failed"
  exit 1
fi
echo "confined_test: all checks passed"
