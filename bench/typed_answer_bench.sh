#!/usr/bin/env bash
# Measures the answer being typed at a prompt in the real QUILMOR (medium print, voice on)
# under a virtual X server, heard through a real Speech Dispatcher server whose output module
# notes each message as it starts (tests/speech_server.sh):
#   - a key typed at the trials prompt to its echo reaching the synthesizer (the module);
#   - a key typed there to the window presenting it magnified (the screenshot showing it,
#     less the time one look at the window takes);
#   - beside them, the key 1 on the menu to the next page's first utterance, the same way.
# Times are taken from just before xdotool is started to send the key. Medians of RUNS.
# Prints figures and gates nothing.
# Usage: bash bench/typed_answer_bench.sh [QUILMOR] [PROMPT_PAGE_PNG] [RUNS]   (default build/..., 5 runs)
set -euo pipefail
export LC_ALL=C

here=$(dirname "$(realpath "$0")")
program=$(realpath "${1:-$here/../build/quilmor}")
prompt_page_png=$(realpath "${2:-$here/../build/tests/prompt_page_png}")
runs=${3:-5}
{ [ -x "$program" ] && [ -x "$prompt_page_png" ]; } || { echo "typed_answer_bench: build first" >&2; exit 2; }
if [ -z "${QUIL_MEASURE_DISPLAY:-}" ]; then
  exec env QUIL_MEASURE_DISPLAY=1 xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bash "$0" "$program" \
    "$prompt_page_png" "$runs"
fi
# shellcheck source=tests/e2e_lib.sh
source "$here/../tests/e2e_lib.sh"
# shellcheck source=tests/speech_server.sh
source "$here/../tests/speech_server.sh"
server=$work/server
trap 'stop_speech_server "$server" KILL; e2e_cleanup' EXIT
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/audio.raw XDG_CONFIG_HOME=$work/config
start_speech_server "$server" 0.01 || give_up "cannot start the Speech Dispatcher server"
export XDG_RUNTIME_DIR=$server/run
unset SPEECHD_ADDRESS

now() { echo "$EPOCHREALTIME"; }
ms() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", (b - a) * 1000 }'; }
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# Polls every millisecond until the module has noted this many messages; prints when.
messages_at() {  # COUNT
  local tries=5000
  until [ "$(wc -l <"$server/capture")" -ge "$1" ]; do
    ((--tries > 0)) || return 1
    sleep 0.001
  done
  now
}
stop_program() { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; pid=; }

write_settings 2 2 1 0
"$prompt_page_png" 2 2 "@12" typed.png || give_up "cannot draw the page with 12 typed"
page=() echo_heard=() shown_large=()
for ((run = 1; run <= runs; ++run)); do
  : >"$server/capture"
  start_program "$program"
  find_window QUILMOR
  messages_at 6 >/dev/null || give_up "the menu was not heard"
  keyed=$(now)
  x key 1
  page+=("$(ms "$keyed" "$(messages_at 7)")") || give_up "the key 1 brought no utterance"
  stop_program

  : >"$server/capture"
  start_program "$program"
  find_window QUILMOR
  messages_at 6 >/dev/null || give_up "the menu was not heard"
  x key at
  messages_at 8 >/dev/null || give_up "the trials prompt was not heard"
  keyed=$(now)
  x type 1
  echo_heard+=("$(ms "$keyed" "$(messages_at 9)")") || give_up "the typed 1 was not heard"
  keyed=$(now)
  x type 2
  wait_until 10 shows_page typed.png || give_up "the typed 12 was not shown"
  seen=$(now)
  look=$(now)
  shows_page typed.png || true
  shown_large+=("$(awk -v k="$keyed" -v s="$seen" -v a="$look" -v b="$(now)" \
    'BEGIN { printf "%.1f", ((s - k) - (b - a)) * 1000 }')")
  stop_program
  echo "run $run: key to the next page's first utterance ${page[-1]} ms; typed key to its echo at the synthesizer" \
    "${echo_heard[-1]} ms; typed key to it shown magnified ${shown_large[-1]} ms"
done
echo "typed key to its echo handed to the synthesizer (Speech Dispatcher's module): median $(median "${echo_heard[@]}") ms"
echo "typed key to the answer presented magnified (less one look at the window): median $(median "${shown_large[@]}") ms"
echo "beside them, key on the menu to the next page's first utterance (the same server): median $(median "${page[@]}") ms"
