#!/usr/bin/env bash
# QUILMOR on a braille display, timed: the real program under a virtual X server (medium
# print, voice on, a FIFO named VX whose reader stamps each utterance as it arrives), a real
# brltty driving the test display (tests/braille_server.sh), which stamps each window it is
# shown and each key it sends. Figures, medians of RUNS: program start to the first utterance
# with brltty running; the key 3 on the menu to the next page's first utterance, to its last
# (the page drawn) and to the page's first line on the display; a line key from the display
# to the next line shown. Prints figures; gates nothing.
# Usage: bash bench/braille_bench.sh [QUILMOR] [BRAILLE_DISPLAY] [RUNS]
#        (default build/quilmor, build/tests/braille_display, 10)
set -euo pipefail
export LC_ALL=C  # the decimal point of $EPOCHREALTIME and of awk

here=$(dirname "$(realpath "$0")")
program=$(realpath "${1:-$here/../build/quilmor}")
display_program=$(realpath "${2:-$here/../build/tests/braille_display}")
runs=${3:-10}
{ [ -x "$program" ] && [ -x "$display_program" ]; } || { echo "braille_bench: build first" >&2; exit 2; }
if [ -z "${QUIL_MEASURE_DISPLAY:-}" ]; then
  exec env QUIL_MEASURE_DISPLAY=1 xvfb-run -a -s "-screen 0 1024x768x24 -noreset" \
    bash "$0" "$program" "$display_program" "$runs"
fi
# shellcheck source=tests/e2e_lib.sh
source "$here/../tests/e2e_lib.sh"
# shellcheck source=tests/braille_server.sh
source "$here/../tests/braille_server.sh"

braille=$work/braille
trap 'braille_end "$braille"; e2e_cleanup' EXIT
unset WINDOWPATH XDG_VTNR
braille_display "$braille" "$display_program" || give_up "no test display"
BRLAPI_HOST=:$(braille_host "$braille")
export BRLAPI_HOST
braille_start "$braille" || give_up "no brltty"
braille_focus "$braille" "$DISPLAY"

# The stamps of the utterances, one line each, in microseconds.
stamp_utterances() {
  mkfifo VX
  : >stamps
  (exec 3<>VX; while IFS= read -r _ <&3; do echo "${EPOCHREALTIME/./}" >>stamps; done) &
  reader=$!  # stopped by the end-to-end helpers at the end
}
stamps_at_least() { [ "$(wc -l <stamps)" -ge "$1" ]; }
ms_between() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", (b - a) / 1000 }'; }
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# The display's windows shown since line FROM of its record that show TEXT: the first one's
# stamp.
shown_stamp() {  # FROM TEXT
  paste -d ' ' "$braille/shown.us" "$braille/shown" | tail -n +"$1" | awk -v text="$2" '
    { stamp = $1; $1 = ""; if (substr($0, 2) == text) { print stamp; exit } }'
}
is_shown_since() { [ -n "$(shown_stamp "$1" "$2")" ]; }
shown_lines() { wc -l <"$braille/shown"; }

write_settings 2 2 1 0
stamp_utterances
starts=() page_first=() page_drawn=() page_braille=() line_keys=()
lines=("Select:" "1 Bayesian Inference" "2 Binomial Expansion" "3 Chi Square")
for ((run = 1; run <= runs; ++run)); do
  : >stamps
  from=$(($(shown_lines) + 1))
  t0=${EPOCHREALTIME/./}
  start_program "$program"
  wait_until 10 stamps_at_least 7 || give_up "the menu was not spoken"
  starts+=("$(ms_between "$t0" "$(sed -n 1p stamps)")")
  find_window QUILMOR
  wait_until 10 is_shown_since "$from" "CLINICAL INFERENCE" || give_up "the menu is not on the display"
  # Each line key, once the line before it is shown.
  for line in "${lines[@]}"; do
    from=$(($(shown_lines) + 1))
    printf 'LnDn\n' >"$braille/keys"
    wait_until 10 is_shown_since "$from" "$line" || give_up "the line key did not show \"$line\""
    line_keys+=("$(ms_between "$(tail -n 1 "$braille/sent.us")" "$(shown_stamp "$from" "$line")")")
  done
  # The chi square explanation's first page: 7 lines spoken, then its first line shown.
  from=$(($(shown_lines) + 1))
  t1=${EPOCHREALTIME/./}
  press 3
  wait_until 10 stamps_at_least 14 || give_up "the key 3 brought no page"
  wait_until 10 is_shown_since "$from" "Chi square is useful" || give_up "the page is not on the display"
  page_first+=("$(ms_between "$t1" "$(sed -n 8p stamps)")")
  page_drawn+=("$(ms_between "$t1" "$(sed -n 14p stamps)")")
  page_braille+=("$(ms_between "$t1" "$(shown_stamp "$from" "Chi square is useful")")")
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=
done

echo "braille: program start to the first utterance, brltty running: median $(median "${starts[@]}") ms ($runs starts)"
echo "braille: key 3 on the menu to the next page's first utterance: median $(median "${page_first[@]}") ms;" \
  "to its last (the page drawn): $(median "${page_drawn[@]}") ms;" \
  "to its first line on the braille display: $(median "${page_braille[@]}") ms"
echo "braille: a line key to the next line on the display: median $(median "${line_keys[@]}") ms (${#line_keys[@]} keys)"
