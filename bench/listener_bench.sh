#!/usr/bin/env bash
# Measures the listener's side of the real QUILMOR in a window under a virtual X server
# (medium print, voice on), with the built-in driver playing in real time into SDL's disk
# audio device (whose file is made anew when the device opens) or with a FIFO VX:
#   - a key during the menu's speech (z, which the menu ignores) to the end of its sound;
#   - the key 1 on the menu to the first sound of the first explanation page;
#   - the key 1 to the whole first explanation page drawn (its foot line reaching a FIFO VX;
#     the window presents the page at the wait that follows it);
#   - 1 and eight Returns typed at once to the condition prompt on the screen.
# Times are taken from just before xdotool is started to send the key, so they include its
# start (a few milliseconds) and, for the nine keys, its 12 ms between keys. It prints figures and gates nothing.
# Usage: bash bench/listener_bench.sh [QUILMOR] [AUDIO_SPAN] [RUNS]   (default build/..., 3 runs)
set -euo pipefail
export LC_ALL=C

here=$(dirname "$(realpath "$0")")
program=$(realpath "${1:-$here/../build/quilmor}")
span_of=$(realpath "${2:-$here/../build/tests/audio_span}")
runs=${3:-3}
{ [ -x "$program" ] && [ -x "$span_of" ]; } || { echo "listener_bench: build first" >&2; exit 2; }
if [ -z "${QUIL_MEASURE_DISPLAY:-}" ]; then
  exec env QUIL_MEASURE_DISPLAY=1 xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bash "$0" "$program" "$span_of" "$runs"
fi

# shellcheck source=tests/e2e_lib.sh
source "$here/../tests/e2e_lib.sh"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/audio.raw XDG_CONFIG_HOME=$work/config
sample_rate=22050
now() { echo "$EPOCHREALTIME"; }
ms() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.0f", (b - a) * 1000 }'; }
device_open() { [ -n "$(find "/proc/$pid/fd" -lname "$work/audio.raw" 2>/dev/null)" ]; }
# Polls every millisecond for the audio file to appear; prints when it did.
appeared() {
  local tries=5000
  until [ -e audio.raw ]; do
    ((--tries > 0)) || return 1
    sleep 0.001
  done
  now
}
# Polls for the audio device to close; prints when it did.
closed_at() {
  local tries=10000
  while device_open; do
    ((--tries > 0)) || return 1
    sleep 0.001
  done
  now
}
stop_program() { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; pid=; }
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

cc -O2 -o stamp_lines "$here/stamp_lines.c" || give_up "cannot build the line stamper"
write_settings 2 2 1 0
cut=() first_sound=() page=() prompt=()
for ((run = 1; run <= runs; ++run)); do
  # The built-in driver: a key cuts the menu; then 1 to the first sound of the next page.
  rm -f audio.raw VX
  start_program "$program"
  find_window QUILMOR
  opened=$(appeared) || die "no audio device opened"
  sleep 1
  keyed=$(now)
  x key z  # the menu ignores it
  closed=$(closed_at) || give_up "the audio device stayed open"
  read -r _ last _ < <("$span_of" audio.raw "$sample_rate")
  # The disk device keeps its own pace, near real time: the file's samples over the time it was
  # open place the end of the sound in time.
  sample_count=$(($(stat -c %s audio.raw) / 2))
  cut+=("$(ms "$keyed" "$(awk -v o="$opened" -v c="$closed" -v l="$last" -v n="$sample_count" -v r="$sample_rate" \
    'BEGIN { printf "%.6f", o + l * r / n * (c - o) }')")")
  rm -f audio.raw
  keyed=$(now)
  x key 1
  opened=$(appeared) || give_up "no audio device opened for the page"
  sleep 1.5
  read -r first _ _ < <("$span_of" audio.raw "$sample_rate")
  first_sound+=("$(ms "$keyed" "$(awk -v o="$opened" -v f="$first" 'BEGIN { printf "%.6f", o + f }')")")
  stop_program

  # 1 and eight Returns at once, to the condition prompt on the screen.
  start_program "$program"
  find_window QUILMOR
  sleep 0.5
  keyed=$(now)
  x key 1 Return Return Return Return Return Return Return Return
  prompt_shown() { screen_shows expect_text "Enter name" 10 30 2 2 17 FFFFFF >/dev/null; }
  quick=1 wait_until 20 prompt_shown || give_up "the condition prompt was not shown"
  seen=$(now)
  # Less the time one look at the screen takes (the prompt is seen at the end of a look).
  look=$(now)
  prompt_shown
  prompt+=("$(ms "$keyed" "$seen") - $(ms "$look" "$(now)")")
  prompt[-1]=$((${prompt[-1]}))
  stop_program

  # A FIFO VX: 1 to the first explanation page's foot line.
  rm -f VX stamps
  mkfifo VX
  (./stamp_lines <>VX >stamps) &
  reader=$!
  start_program "$program"
  find_window QUILMOR
  wait_until 10 grep -q -- '-space bar to exit-' stamps || give_up "the menu was not sent to VX"
  keyed=$(now)
  x key 1
  wait_until 10 grep -q -- '-anykey to continue-' stamps || give_up "the first page was not sent to VX"
  page+=("$(ms "$keyed" "$(grep -m1 -- '-anykey to continue-' stamps | cut -d' ' -f1)")")
  stop_program
  kill "$reader" 2>/dev/null || true
  wait "$reader" 2>/dev/null || true
  reader=
  echo "run $run: key to silence ${cut[-1]} ms; key to the next page's first sound ${first_sound[-1]} ms;" \
    "key to the first Bayes page drawn ${page[-1]} ms; 1 and eight Returns to the condition prompt ${prompt[-1]} ms"
done
echo "key press to silence (z, which the menu ignores, to the end of the sound): median $(median "${cut[@]}") ms"
echo "key on the menu to the first sound of the next page: median $(median "${first_sound[@]}") ms"
echo "key to the whole first Bayes explanation page drawn: median $(median "${page[@]}") ms"
echo "1 and eight Returns typed at once to the condition prompt shown: median $(median "${prompt[@]}") ms"
