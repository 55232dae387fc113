# shellcheck shell=bash
# Runs the stages of a test command one after another, each even when one before it failed,
# and keeps their whole output in one log file; the console gets a line per stage, the last
# lines of what failed, a table of the stages and one closing line "tests: N passed, N failed".
# A stage that prints test-suite summaries in CTest's words ("... tests passed, F tests failed
# out of T") counts those tests; any other stage counts as one test, passed or failed.
#
#   source scripts/stages.sh
#   stages_begin LOG_FILE
#   stage NAME COMMAND [ARGUMENTS...]    (as often as there are stages)
#   stages_end                           prints the table and the closing line; returns 1 when
#                                        anything failed
#
# QUIL_FAIL_STAGE="NAME ..." makes the stages of those names fail without running them, to see
# the rest run on and the failures reported. QUIL_VERBOSE=1 shows each stage's output as it comes too.

stage_names=()
stage_verdicts=()
stage_times=()
stage_tests_passed=0
stage_tests_failed=0
stage_log=
stage_start=$SECONDS

stages_begin() {  # LOG_FILE
  mkdir -p "$(dirname "$1")"
  : >"$1"
  stage_log=$(realpath "$1")
  stage_start=$SECONDS
  echo "The whole output goes to $stage_log"
}

# The summaries of test suites in a stage's output, added up: "PASSED FAILED", or nothing.
stage_counts() {  # OUTPUT_FILE
  sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\1 \2/p' "$1" |
    awk '{ failed += $1; total += $2; n++ } END { if (n) print total - failed, failed }'
}

# The last lines of each failed test in CTest's output (run with --output-on-failure): the
# lines from its result line up to the next test's start or result, or the summary.
stage_failed_tests() {  # OUTPUT_FILE LINES
  awk -v keep="$2" '
    function flush(   i, from) {
      if (!name) return
      while (n > 0 && line[n] == "") n--
      print "--- " name ", its last lines:"
      from = n > keep ? n - keep + 1 : 1
      for (i = from; i <= n; i++) print "    " line[i]
      name = ""
    }
    /^ +Start +[0-9]+: / { flush(); next }
    /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / || /tests passed, [0-9]+ tests failed out of/ {
      flush()
      if ($0 ~ /\*\*\*|Failed|Timeout|Not Run/ && $0 !~ / Passed /) { name = $0; sub(/^ +/, "", name); n = 0 }
      next
    }
    name { line[++n] = $0 }
    END { flush() }' "$1"
}

stage() {  # NAME COMMAND [ARGUMENTS...]
  local name=$1 start=$SECONDS status=0 output counts passed failed seconds verdict
  shift
  output=$(mktemp)
  printf '== %s\n' "$name" | tee -a "$stage_log"
  if [[ " ${QUIL_FAIL_STAGE:-} " == *" $name "* ]]; then
    echo "$name: made to fail (QUIL_FAIL_STAGE)" | tee "$output" >>"$stage_log"
    status=1
  else
    # Into the log as it comes (and to the console with QUIL_VERBOSE); the exit code beside it.
    { ("$@") </dev/null 2>&1 || echo $? >"$output.status"; } | tee "$output" |
      if [ -n "${QUIL_VERBOSE:-}" ]; then tee -a "$stage_log"; else cat >>"$stage_log"; fi
    if [ -s "$output.status" ]; then status=$(cat "$output.status"); fi
  fi
  seconds=$((SECONDS - start))
  counts=$(stage_counts "$output")
  if [ -n "$counts" ]; then
    read -r passed failed <<<"$counts"
    # A stage that failed where its suites did not (a build that broke first) counts once more.
    if [ "$status" -ne 0 ] && [ "$failed" -eq 0 ]; then failed=1; fi
  elif [ "$status" -eq 0 ]; then
    passed=1 failed=0
  else
    passed=0 failed=1
  fi
  stage_tests_passed=$((stage_tests_passed + passed))
  stage_tests_failed=$((stage_tests_failed + failed))
  verdict=passed
  if [ "$status" -ne 0 ]; then
    verdict=FAILED
    echo "$name failed (exit code $status); its output is in $stage_log"
    if grep -qE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .*(\*\*\*|Failed)' "$output"; then
      stage_failed_tests "$output" 30
    else
      echo "--- its last lines:"
      tail -n 40 "$output" | sed 's/^/    /'
    fi
  fi
  printf '== %s: %s, %d s\n' "$name" "$verdict" "$seconds" | tee -a "$stage_log"
  stage_names+=("$name")
  stage_verdicts+=("$verdict")
  stage_times+=("$seconds")
  rm -f "$output" "$output.status"
  return 0
}

stages_end() {
  local i any_failed=0
  for i in "${!stage_verdicts[@]}"; do [ "${stage_verdicts[i]}" = passed ] || any_failed=1; done
  {
    echo
    printf '%-26s %-7s %8s\n' stage result time
    for i in "${!stage_names[@]}"; do
      printf '%-26s %-7s %6d s\n' "${stage_names[i]}" "${stage_verdicts[i]}" "${stage_times[i]}"
    done
    printf '%-26s %-7s %6d s\n' "the whole run" "" "$((SECONDS - stage_start))"
    echo "Output: $stage_log"
    echo "tests: $stage_tests_passed passed, $stage_tests_failed failed"
  } | tee -a "$stage_log"
  [ "$any_failed" -eq 0 ] && [ "$stage_tests_failed" -eq 0 ]
}
