#!/usr/bin/env bash
# The pages after a chi-square result, timed in the real desktop QUILMOR under a virtual X
# server (medium print, voice on, a FIFO named VX whose reader stamps each utterance as it
# arrives) for a table of four counts of 32,767, whose exact p runs over 65,535 tables: Return
# on the bottom row to the result page's first utterance, and keys 3 and 4 on the menu after
# it to their first page's first utterance (from just before xdotool is started to send the
# key). The result page's figure holds the fixed pause after the echoed row. Medians of RUNS.
# Prints figures; gates nothing.
# Usage: bash bench/further_pages_utterances.sh [QUILMOR] [RUNS]   (default build/quilmor, 10)
set -euo pipefail
export LC_ALL=C  # the decimal point of $EPOCHREALTIME and of awk

here=$(dirname "$(realpath "$0")")
program=$(realpath "${1:-$here/../build/quilmor}")
runs=${2:-10}
[ -x "$program" ] || { echo "further_pages_utterances: no program at $program (build first)" >&2; exit 2; }
if [ -z "${QUIL_MEASURE_DISPLAY:-}" ]; then
  exec env QUIL_MEASURE_DISPLAY=1 xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bash "$0" "$program" "$runs"
fi
# shellcheck source=tests/e2e_lib.sh
source "$here/../tests/e2e_lib.sh"

# Each utterance as one line of the file stamps: its arrival in microseconds, then its text.
stamp_utterances() {
  mkfifo VX
  : >stamps
  (exec 3<>VX; while IFS= read -r line <&3; do echo "${EPOCHREALTIME/./} $line" >>stamps; done) &
  reader=$!  # stopped by the end-to-end helpers at the end
}
# The stamp of the COUNT-th utterance holding TEXT, once it has arrived.
stamp_of() {  # TEXT COUNT
  grep -F -- "$1" stamps | sed -n "${2}p" | cut -d' ' -f1
}
arrived() { [ -n "$(stamp_of "$1" "$2")" ]; }
# Sends KEY and gives the milliseconds from just before it to the COUNT-th utterance with TEXT.
key_to() {  # KEY TEXT COUNT
  local t0
  t0=${EPOCHREALTIME/./}
  press "$1"
  wait_until 10 arrived "$2" "$3" || give_up "the key $1 brought no utterance '$2'"
  awk -v a="$t0" -v b="$(stamp_of "$2" "$3")" 'BEGIN { printf "%.1f", (b - a) / 1000 }'
}
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

write_settings 2 2 1 0
stamp_utterances
results=() threes=() fours=()
for ((run = 1; run <= runs; ++run)); do
  : >stamps
  start_program "$program"
  find_window QUILMOR
  wait_until 10 arrived "space bar to exit" 1 || give_up "the menu was not spoken"
  press numbersign
  type_line "32767 32767"
  wait_until 10 arrived "for the 2nd row" 1 || give_up "no bottom-row prompt"
  x type -- "32767 32767"  # the keys are taken in order: Return comes after them
  results+=("$(key_to Return "chi square analysis" 1)")
  press Return
  wait_until 10 arrived "4: read as a test" 1 || give_up "no menu after the result"
  threes+=("$(key_to 3 "expected counts" 1)")
  for _ in 1 2 3 4 5 6; do press Return; done
  wait_until 10 arrived "4: read as a test" 2 || give_up "no menu after the pages of key 3"
  fours+=("$(key_to 4 "read as a test:" 1)")
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=
done

echo "table 32767 32767 / 32767 32767, medians of $runs runs:"
echo "  Return on the bottom row to the result page's first utterance: $(median "${results[@]}") ms"
echo "  key 3 after the result to its first page's first utterance: $(median "${threes[@]}") ms"
echo "  key 4 after the result to its first page's first utterance: $(median "${fours[@]}") ms"
