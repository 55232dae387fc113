#!/usr/bin/env bash
# The pages of how a result was found, in the real QUILMOR under a virtual X server (medium
# print, voice on, a FIFO named VX whose reader stamps each utterance as it arrives), each
# figure from just before xdotool is started to send the key:
#   - the Return that ends the last answer to the result page's first utterance (the echo and
#     the fixed pause after it come first), and the key on the result page to the menu's;
#   - key 4 after a Bayes result (one sign, and three) and key 3 after a binomial result (10
#     trials, and 20 million) to the first page of how it was found.
# Medians of RUNS. Prints figures; gates nothing.
# Usage: bash bench/found_bench.sh [QUILMOR] [RUNS]   (default build/quilmor, 5)
set -euo pipefail
export LC_ALL=C  # the decimal point of $EPOCHREALTIME and of awk

here=$(dirname "$(realpath "$0")")
program=$(realpath "${1:-$here/../build/quilmor}")
runs=${2:-5}
[ -x "$program" ] || { echo "found_bench: no program at $program (build first)" >&2; exit 2; }
if [ -z "${QUIL_MEASURE_DISPLAY:-}" ]; then
  exec env QUIL_MEASURE_DISPLAY=1 xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bash "$0" "$program" "$runs"
fi
# shellcheck source=tests/e2e_lib.sh
source "$here/../tests/e2e_lib.sh"

# Each utterance as it arrives: its stamp in microseconds, a tab, its text.
stamp_utterances() {
  mkfifo VX
  : >stamps
  (exec 3<>VX; while IFS= read -r line <&3; do printf '%s\t%s\n' "${EPOCHREALTIME/./}" "${line%$'\r'}" >>stamps; done) &
  reader=$!  # stopped by the end-to-end helpers at the end
}
# The stamp of the first utterance after line AFTER of the stamps whose text begins with TEXT.
stamp_of() {  # AFTER TEXT
  awk -F '\t' -v after="$1" -v text="$2" 'NR > after && index($2, text) == 1 { print $1; exit }' stamps
}
has_utterance() { [ -n "$(stamp_of "$1" "$2")" ]; }
# At least COUNT utterances are exactly TEXT (the blanks after its words aside).
spoken_times() {  # TEXT COUNT
  [ "$(awk -F '\t' -v text="$1  " '$2 == text || $2 == "." text { n++ } END { print n + 0 }' stamps)" -ge "$2" ]
}
ms_between() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", (b - a) / 1000 }'; }
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Sends KEY (an xdotool key name) and prints the milliseconds until an utterance beginning
# with TEXT arrives.
key_to() {  # KEY TEXT
  local lines t0
  lines=$(wc -l <stamps)
  t0=${EPOCHREALTIME/./}
  press "$1"
  wait_until 30 has_utterance "$lines" "$2" || give_up "the key $1 brought no utterance \"$2\""
  ms_between "$t0" "$(stamp_of "$lines" "$2")"
}

# One session: the answers typed but the last Return, the last prompt said (its line
# PROMPT_LINE said COUNT times), then the figures. Prints three numbers.
session() {  # KEYS_BEFORE_LAST_RETURN PROMPT_LINE COUNT RESULT_FIRST_LINE FOUND_KEY FOUND_FIRST_LINE
  local result menu found
  start_program "$program"
  wait_until 10 has_utterance 0 "-space bar to exit-" || give_up "the menu was not spoken"
  find_window QUILMOR
  x type -- "$1"
  wait_until 60 spoken_times "$2" "$3" || give_up "the last prompt was not said"
  result=$(key_to Return "$4")
  menu=$(key_to Return ".select:")
  found=$(key_to "$5" "$6")
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=
  : >stamps
  echo "$result $menu $found"
}

write_settings 2 2 1 0
stamp_utterances
report() {  # NAME KEYS PROMPT_LINE COUNT RESULT_FIRST_LINE FOUND_KEY FOUND_FIRST_LINE
  local results=() menus=() founds=() run figures
  for ((run = 1; run <= runs; ++run)); do
    read -r -a figures <<<"$(session "${@:2}")"
    results+=("${figures[0]}") menus+=("${figures[1]}") founds+=("${figures[2]}")
  done
  printf '%-34s last Return to the result: %6s ms   result to the menu: %5s ms   key %s to how it was found: %5s ms\n' \
    "$1" "$(median "${results[@]}")" "$(median "${menus[@]}")" "$6" "$(median "${founds[@]}")"
}
three_signs=$'!anxiety\r.3\rtest\r.7\r.5\r\r1interview\r.7\r.5\r\r1history\r.7\r.5'
report "Bayes, one sign" $'!anxiety\r.3\rMMPI score\r.7\r.5' "the condition and" 1 ".considering prior and" \
  4 ".a sign's likelihood ratio"
report "Bayes, three signs" "$three_signs" "the condition and" 3 ".considering prior and" 4 ".a sign's likelihood ratio"
report "binomial, 8 of 10" $'@10\r8' "of successes" 1 ".binomial expansion" 3 ".8 or more successes"
report "binomial, 10,002,000 of 20,000,000" $'@20000000\r10002000' "of successes" 1 ".binomial expansion" \
  3 ".10,002,000 or more"
