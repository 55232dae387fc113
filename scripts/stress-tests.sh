#!/usr/bin/env bash
# The tests that meet the outside world (end to end: the window, the terminal in tmux, speech
# through Speech Dispatcher, braille through brltty; the browser edition in chromium and
# firefox-esr, with Orca reading it) while stress-ng keeps every core busy, RUNS times in a
# row (default 1), each with HOME and the XDG folders in a folder of its own (tests/confined.sh).
# Builds first, unloaded. Prints each run's table of stages and its closing line, and the load
# average while it ran; exits 1 when any run failed.
#   stress-tests.sh [RUNS]
# QUIL_JOBS sets the parallel tests (default: every core); QUIL_STRESS_CPUS the stress workers
# (default: one for each core).
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
runs=${1:-1}
jobs=${QUIL_JOBS:-$(nproc)}
cpus=${QUIL_STRESS_CPUS:-$(nproc)}
export QUIL_JOBS=$jobs
bash scripts/build.sh -DQUIL_WERROR=ON > /dev/null || { echo "stress-tests: the build failed"; exit 1; }
bash scripts/build-web.sh > /dev/null || { echo "stress-tests: the browser edition's build failed"; exit 1; }

# npm keeps its downloads where it always does, outside the confined folders.
export npm_config_cache=${npm_config_cache:-$HOME/.npm}

stress=
# shellcheck disable=SC2317  # run by the trap
end_stress() {
  if [ -n "$stress" ]; then
    kill -TERM "$stress" 2>/dev/null || true
    wait "$stress" 2>/dev/null || true
  fi
}
trap end_stress EXIT
stress-ng --cpu "$cpus" --timeout 6h --quiet &
stress=$!

# One run: the stages, confined, in a shell of their own; its load average at the end.
one_run() {  # LOG
  bash tests/confined.sh bash -c '
    source scripts/stages.sh
    stages_begin "$1"
    stage end-to-end ctest --test-dir build -L "e2e|braille|dispatcher|scripts" --output-on-failure -j "$QUIL_JOBS"
    stage browser bash scripts/test-web.sh
    stages_end' one_run "$1"
}

failed=0
stamp=$(date +%Y%m%d-%H%M%S)
for ((run = 1; run <= runs; run++)); do
  echo "=== stress run $run of $runs: $cpus stress-ng workers on $(nproc) cores, tests $jobs at a time"
  start=$SECONDS
  one_run "build-logs/stress-$stamp-$run.log" || failed=$((failed + 1))
  echo "=== stress run $run: $((SECONDS - start)) s, load average $(cut -d ' ' -f 1-3 /proc/loadavg)"
done
echo "stress runs: $((runs - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
