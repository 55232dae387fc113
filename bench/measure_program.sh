#!/usr/bin/env bash
# Measures the real QUILMOR (and QUILSET beside it) in a window under a virtual X server of
# 1600 by 1200, side by side with a floor: the least SDL2 program that shows a page of the same
# window size through the window surface (bench/window_floor.c, built here). Printed as figures
# and as ratios to the floor:
# - start to the first presented menu page (large print, voice on, a FIFO named VX): to the
#   last image the X server took into the window (bench/damage_stamps.c) once the menu's foot
#   line has come on the FIFO and the program has come to rest, the median of RUNS;
# - resident memory and threads at the menu, with a FIFO VX and with the built-in voice;
# - wake-ups a second (context switches of all threads) and CPU while waiting at the menu,
#   with each kind of VX: a FIFO, the built-in driver, an ordinary file, and voice off;
# - a key to the next page presented: the key 1 at the menu, sent by xdotool (its start
#   counted), to the last image taken into the window once the first Bayes explanation
#   page's foot line has come on the FIFO VX and the program has come to rest; the floor's
#   key to its window filled anew and presented, timed alike; the median of RUNS;
# - a window close during a spoken line (the built-in voice) to the end of the process.
# The built-in voice plays through SDL's disk audio driver into /dev/null, in real time.
# With BEFORE (another build's quilmor) its figures are printed in a further column.
# It prints figures and gates nothing (only a program that fails to run stops it).
# Usage: bash bench/measure_program.sh [QUILMOR] [RUNS] [BEFORE]   (default build/quilmor, 3)
set -euo pipefail
export LC_ALL=C  # the decimal point of $EPOCHREALTIME and of awk

here=$(dirname "$(realpath "$0")")
program=$(realpath "${1:-$here/../build/quilmor}")
runs=${2:-3}
before=${3:+$(realpath "$3")}
idle_seconds=4
width=1600 height=1200
[ -x "$program" ] || { echo "measure_program: no program at $program (build first)" >&2; exit 2; }

# Everything below needs an X display: run again under a virtual X server of our own.
if [ -z "${QUIL_MEASURE_DISPLAY:-}" ]; then
  exec env QUIL_MEASURE_DISPLAY=1 xvfb-run -a -s "-screen 0 ${width}x${height}x24 -noreset" \
    bash "$0" "$program" "$runs" ${before:+"$before"}
fi

# A fresh temporary folder as the current directory, removed at the end with the program
# and the reader of VX killed: the end-to-end tests' own set-up.
# shellcheck source=tests/e2e_lib.sh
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

# The floor and the window closer, built here from their sources.
# shellcheck disable=SC2046  # pkg-config's flags are words of their own
cc -O2 -o window_floor "$here/window_floor.c" $(pkg-config --cflags --libs sdl2) || die "cannot build the floor"
# shellcheck disable=SC2046  # as above
c++ -O2 -o x_close_window "$here/../tests/x_close_window.cpp" $(pkg-config --cflags --libs x11) ||
  die "cannot build the window closer"
cc -O2 -o stamp_lines "$here/stamp_lines.c" || die "cannot build the line stamper"
# shellcheck disable=SC2046  # as above
cc -O2 -o damage_stamps "$here/damage_stamps.c" $(pkg-config --cflags --libs x11 xdamage) ||
  die "cannot build the damage stamper"
[ -f "$here/../data/QUIL.DIC" ] && cp "$here/../data/QUIL.DIC" .

# A FIFO whose reader stamps each line with the time it arrived (bench/stamp_lines.c). It
# holds the FIFO open for reading and writing, so that each of the program's non-blocking
# opens finds a reader.
start_stamping() {  # FIFO
  rm -f "$1" stamps
  mkfifo "$1"
  : >stamps
  ./stamp_lines <>"$1" >stamps &
  reader=$!
}
stop_stamping() {
  [ -z "$reader" ] || { kill "$reader" 2>/dev/null || true; wait "$reader" 2>/dev/null || true; }
  reader=
}
# Each image the X server takes into a window, stamped as it comes (bench/damage_stamps.c):
# a page has been presented at the last one before the program comes to rest.
./damage_stamps >damage 2>damage.err &
damager=$!
trap 'kill "$damager" 2>/dev/null || true; e2e_cleanup' EXIT
wait_until 10 grep -qx ready damage || { cat damage.err >&2; die "the damage stamper never started"; }
# The last image put into window WID (xdotool's decimal id) at or after the time T0.
last_put_after() {  # WID T0
  awk -v w="$1" -v t="$2" '$2 == w && $1 >= t { last = $1 } END { print last }' damage
}

stamped() { grep -q " $1\$" stamps; }
ms_between() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", (b - a) * 1000 }'; }

# CPU time of the process in clock ticks (user + system), from /proc/PID/stat.
cpu_ticks() {
  local stat rest
  stat=$(<"/proc/$1/stat")
  rest=${stat##*) }  # the fields after the command name
  read -r -a fields <<<"$rest"
  echo $((fields[11] + fields[12]))  # utime and stime: fields 14 and 15 of the whole line
}
# Context switches of all the process's threads: each is a thread waking or being woken.
switches() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/ctxt_switches:/ { n += $2 } END { print n + 0 }'; }
status_kb() { awk -v key="$2:" '$1 == key { print $2 }' "/proc/$1/status"; }
ticks_per_second=$(getconf CLK_TCK)

# At rest: the main thread has waited for events (not slept inside a spoken line, not run)
# for a second on end.
resting() { grep -qE 'poll|select' "/proc/$1/wchan" 2>/dev/null; }
wait_at_rest() {  # PID
  local quiet=0 tries=3000
  while ((quiet < 40 && --tries > 0)); do
    if resting "$1"; then quiet=$((quiet + 1)); else quiet=0; fi
    sleep 0.025
  done
  ((tries > 0)) || die "the program never came to rest"
}

# Over idle_seconds of waiting: sets idle_cpu (% of one core) and wakeups (a second), and the
# resident memory (rss_mb) and threads at its start.
measure_idle() {  # PID
  rss_mb=$(awk -v k="$(status_kb "$1" VmRSS)" 'BEGIN { printf "%.1f", k / 1024 }')
  threads=$(status_kb "$1" Threads)
  local c0 c1 s0 s1
  c0=$(cpu_ticks "$1") s0=$(switches "$1")
  sleep "$idle_seconds"
  c1=$(cpu_ticks "$1") s1=$(switches "$1")
  idle_cpu=$(awk -v t=$((c1 - c0)) -v hz="$ticks_per_second" -v s="$idle_seconds" 'BEGIN { printf "%.2f", 100 * t / hz / s }')
  wakeups=$(awk -v n=$((s1 - s0)) -v s="$idle_seconds" 'BEGIN { printf "%.1f", n / s }')
}

# Sets wid to the window titled TITLE; there must be one.
find_titled() {  # TITLE
  wid=$(timeout 10 xdotool search --name "^$1\$" | head -n 1) || true
  [ -n "$wid" ] || die "no window titled $1"
}

# Closes the window titled TITLE of process pid the way a window manager does and sets
# close_ms to the time until the process has ended; its exit code must be 0.
close_and_time() {  # TITLE
  find_titled "$1"
  local t0=$EPOCHREALTIME status=0
  ./x_close_window "$wid" || die "cannot close the window $1"
  wait "$pid" || status=$?
  close_ms=$(ms_between "$t0" "$EPOCHREALTIME")
  pid=
  [ "$status" -eq 0 ] || die "closing $1 ended it with exit code $status"
}

# The key 1 sent to the window titled TITLE once it is focused; sets key_ms to the time from
# just before xdotool starts to the page presented, once the line LINE has come on the
# stamped FIFO.
key_and_time() {  # TITLE LINE
  local t0
  find_titled "$1"
  timeout 10 xdotool windowfocus --sync "$wid" || die "cannot focus the window $1"
  t0=$EPOCHREALTIME
  timeout 10 xdotool key 1 || die "cannot press a key in $1"
  wait_until 10 stamped "$2" || { tail -n 5 stamps >&2; die "the key 1 in $1 was never answered"; }
  presented_since "$t0"
  key_ms=$presented_ms
}

# Once the program pid is at rest, sets presented_ms to the time from T0 to the last image
# put into the window wid; there must be one.
presented_since() {  # T0
  local put
  wait_at_rest "$pid"
  put=$(last_put_after "$wid" "$1")
  [ -n "$put" ] || die "nothing was put into the window $wid"
  presented_ms=$(ms_between "$1" "$put")
}

# Speech runs beside the program: the menu has been heard once SDL's audio thread has come
# and gone again (the driver lets its device go when speech has ended). An older build that
# keeps its device is measured after a wait long enough for the menu to have been spoken.
audio_thread() { grep -qs '^SDLAudio' /proc/"$1"/task/*/comm; }
no_audio_thread() { ! audio_thread "$1"; }
speech_ended() {  # PID
  wait_until 10 audio_thread "$1" || die "the built-in voice never played"
  wait_until 30 no_audio_thread "$1" || echo "measure_program: the built-in voice kept its audio device" >&2
}
run_at() {  # VARIABLE=VALUE... PROGRAM [ARGUMENTS...]: in the background, pid set
  env "$@" >out 2>err &
  pid=$!
}
window_appeared() { timeout 10 xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }

builtin_voice=(SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null)
no_audio=(SDL_AUDIODRIVER=none)

# The floor: start-up (median of runs), memory, idle, close.
measure_floor() {
  local starts=() keys=() run
  for ((run = 1; run <= runs; ++run)); do
    start_stamping floor_out
    local start=$EPOCHREALTIME
    ./window_floor "$width" "$height" >floor_out 2>err &
    pid=$!
    wait_until 20 stamped presented || die "the floor never presented"
    find_titled FLOOR
    presented_since "$start"
    starts+=("$presented_ms")
    if ((run == runs)); then measure_idle "$pid"; fi
    key_and_time FLOOR "presented again"
    keys+=("$key_ms")
    close_and_time FLOOR
    stop_stamping
  done
  declare -gA floor=([start]=$(median "${starts[@]}") [rss_fifo]=$rss_mb [rss_builtin]=$rss_mb
    [threads]=$threads [cpu]=$idle_cpu [wakeups]=$wakeups [close]=$close_ms [key]=$(median "${keys[@]}"))
}

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# One QUILMOR build: fills the associative array named by the first argument.
measure_quilmor() {  # ARRAY QUILMOR
  local -n into=$1
  local quilmor=$2 quilset run starts=() keys=()
  quilset=$(dirname "$quilmor")/quilset
  printf ' 3             6 \r\n 1             0 \r\n' >QUILMOR.DAT  # large print, voice, colour

  # A FIFO VX: start-up, memory, idle; the space bar ends it.
  for ((run = 1; run <= runs; ++run)); do
    start_stamping VX
    local start=$EPOCHREALTIME
    "$quilmor" >out 2>err &
    pid=$!
    wait_until 20 stamped '-space bar to exit-  ' || die "the menu was never spoken to VX"
    find_titled QUILMOR
    presented_since "$start"
    starts+=("$presented_ms")
    if ((run == runs)); then
      measure_idle "$pid"
      into["rss_fifo"]=$rss_mb into["threads_fifo"]=$threads into["cpu_fifo"]=$idle_cpu into["wakeups_fifo"]=$wakeups
      if grep -qE 'libGL|libLLVM|mesa|dri' "/proc/$pid/maps"; then into["gl"]=yes; else into["gl"]=no; fi
    fi
    key_and_time QUILMOR 'any key to continue-  '
    keys+=("$key_ms")
    close_and_time QUILMOR
    stop_stamping
  done
  into["start"]=$(median "${starts[@]}") into["key"]=$(median "${keys[@]}")
  rm -f VX

  # The built-in voice: memory and idle once the menu has been heard, then the close; a close
  # while the menu is spoken, for both programs.
  run_at "${builtin_voice[@]}" "$quilmor"
  speech_ended "$pid"
  wait_at_rest "$pid"
  measure_idle "$pid"
  into["rss_builtin"]=$rss_mb into["threads_builtin"]=$threads into["cpu_builtin"]=$idle_cpu into["wakeups_builtin"]=$wakeups
  close_and_time QUILMOR
  run_at "${builtin_voice[@]}" "$quilmor"
  wait_until 10 window_appeared QUILMOR || die "no QUILMOR window"
  sleep 1  # inside the menu's second or third line
  close_and_time QUILMOR
  into["close"]=$close_ms
  if [ -x "$quilset" ]; then
    rm -f QUILMOR.DAT
    run_at "${builtin_voice[@]}" "$quilset"
    wait_until 10 window_appeared QUILSET || die "no QUILSET window"
    find_titled QUILSET
    timeout 10 xdotool windowfocus --sync "$wid" key Return 1
    sleep 1  # inside the print-size page's lines
    close_and_time QUILSET
    into["close_quilset"]=$close_ms
    printf ' 3             6 \r\n 1             0 \r\n' >QUILMOR.DAT
  fi

  # An ordinary file VX (no FIFO, no sound), then voice off: idle at the menu.
  run_at "${no_audio[@]}" "$quilmor"
  wait_at_rest "$pid"
  measure_idle "$pid"
  into["cpu_file"]=$idle_cpu into["wakeups_file"]=$wakeups
  close_and_time QUILMOR
  printf ' 3             6 \r\n 0             0 \r\n' >QUILMOR.DAT
  run_at "${no_audio[@]}" "$quilmor"
  wait_at_rest "$pid"
  measure_idle "$pid"
  # shellcheck disable=SC2034  # into is the caller's array
  into["cpu_off"]=$idle_cpu into["wakeups_off"]=$wakeups
  close_and_time QUILMOR
  rm -f VX
}

measure_floor
declare -A now=() was=()
measure_quilmor now "$program"
[ -z "$before" ] || measure_quilmor was "$before"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b + 0 == 0) print "-"; else printf "%.2f", a / b }'; }
row() {  # LABEL FLOOR_KEY KEY
  local f=${floor[$2]:-} n=${now[$3]:-}
  printf '%-52s %9s %9s %7s' "$1" "$f" "$n" "$(ratio "$n" "$f")"
  [ -z "$before" ] || printf ' %9s %7s' "${was[$3]:-}" "$(ratio "${was[$3]:-0}" "$f")"
  printf '\n'
}

echo "QUILMOR under Xvfb ${width}x${height}, large print; the floor: bench/window_floor.c in a window of the same size"
printf '%-52s %9s %9s %7s' "figure" "floor" "QUILMOR" "ratio"
[ -z "$before" ] || printf ' %9s %7s' "before" "ratio"
printf '\n'
row "start to the presented menu, ms (median of $runs)" start start
row "the key 1 to the next page presented, ms (median)" key key
row "resident at the menu, MB, FIFO VX" rss_fifo rss_fifo
row "resident at the menu, MB, built-in voice" rss_builtin rss_builtin
row "threads at the menu, FIFO VX" threads threads_fifo
row "threads at the menu, built-in voice" threads threads_builtin
row "wake-ups a second at the menu, FIFO VX" wakeups wakeups_fifo
row "wake-ups a second at the menu, built-in voice" wakeups wakeups_builtin
row "wake-ups a second at the menu, file VX" wakeups wakeups_file
row "wake-ups a second at the menu, voice off" wakeups wakeups_off
row "CPU at the menu, % of a core, FIFO VX" cpu cpu_fifo
row "CPU at the menu, % of a core, built-in voice" cpu cpu_builtin
row "CPU at the menu, % of a core, file VX" cpu cpu_file
row "CPU at the menu, % of a core, voice off" cpu cpu_off
row "close during speech to the end, ms, QUILMOR" close close
row "close during speech to the end, ms, QUILSET" close close_quilset
echo "OpenGL, LLVM or Mesa mapped at the menu: ${now[gl]}${before:+ (before: ${was[gl]})}"
