#!/usr/bin/env bash
# The desktop program's counterparts of the browser edition's figures, measured the same way:
# the real QUILMOR under a virtual X server (medium print, voice on, a FIFO named VX whose
# reader stamps each utterance as it arrives): program start to the first utterance, and the
# key 1 on the menu to the next page's first utterance (from just before xdotool is started to
# send it); the two programs' size, stripped and gzipped. Medians of RUNS. Prints figures; gates nothing.
# Usage: bash bench/desktop_utterances.sh [QUILMOR] [RUNS]   (default build/quilmor, 10)
set -euo pipefail
export LC_ALL=C  # the decimal point of $EPOCHREALTIME and of awk

here=$(dirname "$(realpath "$0")")
program=$(realpath "${1:-$here/../build/quilmor}")
runs=${2:-10}
[ -x "$program" ] || { echo "desktop_utterances: no program at $program (build first)" >&2; exit 2; }
if [ -z "${QUIL_MEASURE_DISPLAY:-}" ]; then
  exec env QUIL_MEASURE_DISPLAY=1 xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bash "$0" "$program" "$runs"
fi
# shellcheck source=tests/e2e_lib.sh
source "$here/../tests/e2e_lib.sh"

# The stamps of the utterances, one line each, in milliseconds.
stamp_utterances() {
  mkfifo VX
  : >stamps
  (exec 3<>VX; while IFS= read -r _ <&3; do echo "${EPOCHREALTIME/./}" >>stamps; done) &
  reader=$!  # stopped by the end-to-end helpers at the end
}
stamps_at_least() { [ "$(wc -l <stamps)" -ge "$1" ]; }
ms_between() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", (b - a) / 1000 }'; }
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

write_settings 2 2 1 0
stamp_utterances
starts=() keys=()
for ((run = 1; run <= runs; ++run)); do
  : >stamps
  t0=${EPOCHREALTIME/./}
  start_program "$program"
  wait_until 10 stamps_at_least 7 || give_up "the menu was not spoken"
  starts+=("$(ms_between "$t0" "$(sed -n 1p stamps)")")
  find_window QUILMOR
  t1=${EPOCHREALTIME/./}
  press 1
  wait_until 10 stamps_at_least 8 || give_up "the key 1 brought no utterance"
  keys+=("$(ms_between "$t1" "$(sed -n 8p stamps)")")
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=
done

# The programs as a package ships them: without their debugging symbols.
size=0
for built in "$program" "$(dirname "$program")/quilset"; do
  strip --strip-all -o stripped "$built"
  size=$((size + $(gzip -9 -c stripped | wc -c)))
done
echo "desktop quilmor and quilset, stripped (gzip): $size bytes"
echo "desktop program start to the first utterance: median $(median "${starts[@]}") ms ($runs starts)"
echo "desktop key on the menu to the next page's first utterance: median $(median "${keys[@]}") ms"
