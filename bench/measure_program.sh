#!/usr/bin/env bash
# Measures the real QUILMOR in a window under a virtual X server: the start-up time to the
# first presented page (the main menu), the CPU it uses while it waits at the menu, and its
# peak memory; then presses the space bar and checks that it ends with exit code 0.
# Voice is on with a FIFO named VX as the speech driver: SayLine presents the page before it
# speaks a line, so the arrival of the menu's foot line on the FIFO marks the whole menu as
# shown. It prints figures and gates nothing (only a program that fails to run stops it).
# Usage: bash bench/measure_program.sh [QUILMOR] [RUNS]   (default build/quilmor, 3 runs)
set -euo pipefail
export LC_ALL=C  # the decimal point of $EPOCHREALTIME and of awk

here=$(dirname "$(realpath "$0")")
program=$(realpath "${1:-$here/../build/quilmor}")
runs=${2:-3}
idle_seconds=5
[ -x "$program" ] || { echo "measure_program: no program at $program (build first)" >&2; exit 2; }

# Everything below needs an X display: run again under a virtual X server of our own.
if [ -z "${QUIL_MEASURE_DISPLAY:-}" ]; then
  exec env QUIL_MEASURE_DISPLAY=1 xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$program" "$runs"
fi

# A fresh temporary folder as the current directory, removed at the end with the program
# and the reader of VX killed: the end-to-end tests' own set-up.
source "$here/../tests/e2e_lib.sh"

die() {
  echo "measure_program: $*" >&2
  sed 's/^/  /' err 2>/dev/null >&2 || true
  exit 1
}

# Polls the command after the number every 2 ms until it succeeds, at most 500 times that
# number (so for some seconds at least, and a bounded time at most).
wait_until() {
  local tries=$(($1 * 500))
  shift
  until "$@"; do
    ((--tries > 0)) || return 1
    sleep 0.002
  done
}

# Large print, voice on, colour; the shipped dictionary when there is one.
printf ' 3             6 \r\n 1             0 \r\n' >QUILMOR.DAT
[ -f "$here/../data/QUIL.DIC" ] && cp "$here/../data/QUIL.DIC" .

# The reader stamps each utterance with the time it arrived. It holds VX open for reading and
# writing, so that each of the program's non-blocking opens finds a reader.
start_listening() {
  rm -f VX stamps
  mkfifo VX
  : >stamps
  (while IFS= read -r line; do printf '%s %s\n' "$EPOCHREALTIME" "${line%$'\r'}"; done <>VX >stamps) &
  reader=$!
}
menu_shown() { grep -q ' -space bar to exit-  $' stamps; }
stamp_of_menu() { grep -m1 ' -space bar to exit-  $' stamps | cut -d' ' -f1; }

# CPU time of the process in clock ticks (user + system), from /proc/PID/stat.
cpu_ticks() {
  local stat rest
  stat=$(<"/proc/$1/stat")
  rest=${stat##*) }  # the fields after the command name
  read -r -a fields <<<"$rest"
  echo $((fields[11] + fields[12]))  # utime and stime: fields 14 and 15 of the whole line
}
status_kb() { awk -v key="$2:" '$1 == key { print $2 }' "/proc/$1/status"; }

ticks_per_second=$(getconf CLK_TCK)
startups=()
for ((run = 1; run <= runs; ++run)); do
  start_listening
  start=$EPOCHREALTIME
  "$program" >out 2>err &
  pid=$!
  wait_until 20 menu_shown || die "run $run: the menu was never spoken"
  startups+=("$(awk -v a="$start" -v b="$(stamp_of_menu)" 'BEGIN { printf "%.1f", (b - a) * 1000 }')")

  # Idle at the menu: the CPU time used over a few seconds of waiting.
  before=$(cpu_ticks "$pid")
  sleep "$idle_seconds"
  after=$(cpu_ticks "$pid")
  idle_cpu=$(awk -v t=$((after - before)) -v hz="$ticks_per_second" -v s="$idle_seconds" \
    'BEGIN { printf "%.2f", 100 * t / hz / s }')
  peak_kb=$(status_kb "$pid" VmHWM)
  rss_kb=$(status_kb "$pid" VmRSS)

  wid=$(timeout 10 xdotool search --onlyvisible --name '^QUILMOR$' | head -n 1) || true
  [ -n "$wid" ] || die "run $run: no window titled QUILMOR"
  timeout 10 xdotool windowfocus --sync "$wid" key space || die "run $run: cannot press the space bar"
  wait_until 10 eval '! kill -0 "$pid" 2>/dev/null' || die "run $run: the program did not end after the space bar"
  status=0
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq 0 ] || die "run $run: exit code $status, expected 0"
  kill "$reader" 2>/dev/null || true
  wait "$reader" 2>/dev/null || true
  reader=

  echo "run $run: start-up to the presented menu ${startups[-1]} ms; idle at the menu ${idle_cpu}% of one core" \
    "over ${idle_seconds} s; peak RSS (VmHWM) ${peak_kb} KiB, RSS ${rss_kb} KiB; exit code $status"
done

median=$(printf '%s\n' "${startups[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
echo "start-up to the presented menu: median ${median} ms of ${runs} runs (${startups[*]} ms)"
echo "idle CPU at the menu (last run): ${idle_cpu}% of one core (goal: under 1%)"
echo "peak memory (last run): VmHWM ${peak_kb} KiB"
