#!/usr/bin/env bash
# The test command's stage runner (scripts/stages.sh) on a small set of stages of its own: a
# real CTest run with one failing test among passing ones, a stage that fails, one that
# passes after them, and one made to fail by QUIL_FAIL_STAGE. Every stage must run (but the
# one made to fail), the failing test's last lines must be shown, and the closing table and
# line must say what failed; a run where all passes must end with exit code 0. Then the test
# command itself with every stage made to fail: each is in its table.
set -euo pipefail
source_dir=$(realpath "$(dirname "$0")/..")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# A CTest project: two tests that pass, one that fails after 50 lines of output.
mkdir suite
cat >suite/CMakeLists.txt <<'CMAKE'
cmake_minimum_required(VERSION 3.16)
project(suite NONE)
enable_testing()
add_test(NAME passes_one COMMAND true)
add_test(NAME passes_two COMMAND true)
add_test(NAME breaks COMMAND sh -c "for i in $(seq 1 50); do echo \"output line $i\"; done; exit 1")
CMAKE
cmake -S suite -B suite/build >/dev/null

# Runs stages.sh's stages in a shell of their own; its console in console, exit code in status.
run_stages() {  # SCRIPT
  status=0
  bash -c "source '$source_dir/scripts/stages.sh'; $1" >console 2>&1 || status=$?
}

QUIL_FAIL_STAGE=fourth run_stages "
  stages_begin '$work/logs/run.log'
  stage first ctest --test-dir suite/build --output-on-failure -j 2
  stage second sh -c 'echo broke here; exit 3'
  stage third sh -c 'touch third.ran'
  stage fourth sh -c 'touch fourth.ran'
  stages_end"

[ "$status" -ne 0 ] || fail "a run with failures ended with exit code 0"
[ -e third.ran ] || fail "the stage after the failing ones did not run"
[ ! -e fourth.ran ] || fail "the stage made to fail ran all the same"
for row in "first FAILED" "second FAILED" "third passed" "fourth FAILED"; do
  grep -qE "^${row% *} +${row#* } +[0-9]+ s$" console || fail "no table row \"$row\""
done
[ "$(tail -n 1 console)" = "tests: 3 passed, 3 failed" ] ||
  fail "the closing line is \"$(tail -n 1 console)\", not \"tests: 3 passed, 3 failed\""
grep -qF "$work/logs/run.log" console || fail "the log file is not named"
grep -q 'breaks' console || fail "the failing test is not named"
grep -q 'output line 50$' console || fail "the failing test's last line is not shown"
if grep -q 'output line 1$' console; then fail "the failing test's whole output is shown, not its last lines"; fi
grep -q 'output line 1$' logs/run.log || fail "the log does not hold the failing test's whole output"
grep -q 'broke here' console || fail "the failing stage's last lines are not shown"
grep -q 'made to fail' console || fail "the stage made to fail does not say so"

run_stages "
  stages_begin '$work/logs/green.log'
  stage only ctest --test-dir suite/build -j 2 -E breaks
  stage other true
  stages_end"
[ "$status" -eq 0 ] || fail "a run where all passed ended with exit code $status"
[ "$(tail -n 1 console)" = "tests: 3 passed, 0 failed" ] ||
  fail "the closing line of a green run is \"$(tail -n 1 console)\""

# The test command itself, each of its stages made to fail without running: every stage is in
# the table, and the run fails.
stages=(dependencies build layers shellcheck tests browser package sanitizers fuzzing)
status=0
QUIL_FAIL_STAGE="${stages[*]}" QUIL_TEST_LOG=$work/logs/all.log bash "$source_dir/scripts/test.sh" >console 2>&1 ||
  status=$?
[ "$status" -ne 0 ] || fail "the test command with every stage failing ended with exit code 0"
for name in "${stages[@]}"; do
  grep -qE "^$name +FAILED +[0-9]+ s$" console || fail "the test command's table has no row \"$name FAILED\""
done
[ "$(tail -n 1 console)" = "tests: 0 passed, ${#stages[@]} failed" ] ||
  fail "the test command's closing line is \"$(tail -n 1 console)\""

if [ "$failures" -gt 0 ]; then
  echo "the console said:"
  sed 's/^/  /' console
  echo "test_command_test: $failures check(s) failed"
  exit 1
fi
echo "test_command_test: all checks passed"
