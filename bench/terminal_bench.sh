#!/usr/bin/env bash
# The terminal edition's figures beside the desktop window's, in one run (large print, voice
# on, a FIFO named VX, as bench/measure_program.sh and bench/listener_bench.sh take the
# window's):
#   - start to the menu's last line: for the terminal, "-space bar to exit-" written (standard
#     output a pipe, and in a tmux pane, read through pipe-pane); for the window, the menu's
#     foot line reaching VX (the window presents the page at the wait that follows it);
#   - the key 1 on the menu to the next page's last line ("-anykey to continue-" of the first
#     Bayes explanation page), the same ways.
# The terminal's figures stand beside their floor, a C program that writes the same text
# (bench/terminal_floor.c, built here), run in turn with it, run after run.
# Medians of RUNS. It prints figures and gates nothing.
# Usage: bash bench/terminal_bench.sh [QUILMOR] [RUNS]   (default build/quilmor, 5)
set -euo pipefail
export LC_ALL=C

here=$(dirname "$(realpath "$0")")
program=$(realpath "${1:-$here/../build/quilmor}")
runs=${2:-5}
[ -x "$program" ] || { echo "terminal_bench: no program at $program (build first)" >&2; exit 2; }
# The window needs an X display: run again under a virtual X server of our own.
if [ -z "${QUIL_MEASURE_DISPLAY:-}" ]; then
  exec env QUIL_MEASURE_DISPLAY=1 xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bash "$0" "$program" "$runs"
fi

# shellcheck source=tests/e2e_lib.sh
source "$here/../tests/e2e_lib.sh"
die() {
  echo "terminal_bench: $*" >&2
  sed 's/^/  /' err 2>/dev/null >&2 || true
  exit 1
}
# Polls every 2 ms, for at most that many seconds (20 without a number, as the tests' own
# helpers call it).
wait_until() {  # [SECONDS] COMMAND [ARGUMENTS...]
  local tries=10000
  if [[ $1 =~ ^[0-9]+$ ]]; then
    tries=$(($1 * 500))
    shift
  fi
  until "$@"; do
    ((--tries > 0)) || return 1
    sleep 0.002
  done
}
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ms_between() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b - a) * 1000 }'; }
# Stamps each line read on standard input with the time it arrived.
cc -O2 -o stamp_lines "$here/stamp_lines.c" || die "cannot build the line stamper"
stamp_of() {  # FILE LINE
  grep -a -m1 -F -- " $2" "$1" | cut -d" " -f1
}
stamped() { [ -n "$(stamp_of "$1" "$2")" ]; }

printf ' 3             6 \r\n 1             0 \r\n' >QUILMOR.DAT
[ -f "$here/../data/QUIL.DIC" ] && cp "$here/../data/QUIL.DIC" .
menu_end='-space bar to exit-'
page_end='-anykey to continue-'
spoken_page_end='any key to continue-'  # as the default dictionary has it said
mkfifo VX keys
(./stamp_lines <>VX >>vx.stamps) &
reader=$!
unset_display() { env -u DISPLAY "$@"; }

# The floor, with the text the terminal writes for the menu and for the next page.
cc -O2 -o terminal_floor "$here/terminal_floor.c" || die "cannot build the floor"
printf '1\003' | unset_display "$program" --text >session.text 2>>err || true
# Each text whole, its last line ended as the terminal ends it.
menu_text=$(awk -v end="$menu_end" '{ print } $0 == end { exit }' session.text; echo .)
page_text=$(awk -v end="$menu_end" -v last="$page_end" 'after { print } $0 == end { after = 1 } after && $0 == last { exit }' session.text; echo .)
menu_text=${menu_text%.} page_text=${page_text%.}
if [ ${#menu_text} -le 1 ] || [ ${#page_text} -le 1 ]; then die "the terminal wrote no menu and next page"; fi
floor=("$work/terminal_floor" "$menu_text" "$page_text")

# The desktop window.
window_start=() window_key=()
for ((run = 1; run <= runs; ++run)); do
  : >vx.stamps
  t0=$EPOCHREALTIME
  start_program "$program"
  wait_until 20 stamped vx.stamps "$menu_end" || die "the window's menu was never spoken"
  window_start+=("$(ms_between "$t0" "$(stamp_of vx.stamps "$menu_end")")")
  find_window QUILMOR
  t1=$EPOCHREALTIME
  x key 1
  wait_until 10 stamped vx.stamps "$spoken_page_end" || die "the window's next page was never spoken"
  window_key+=("$(ms_between "$t1" "$(stamp_of vx.stamps "$spoken_page_end")")")
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=
done

# The terminal, standard output a pipe; keys through a FIFO held open here. Sets the
# figures' arrays named by WHAT.
exec 3<>keys
in_pipe() {  # WHAT COMMAND...
  local -n starts_of=${1}_start keys_of=${1}_key
  shift
  : >out.stamps
  t0=$EPOCHREALTIME
  { unset_display "$@" <keys 2>>err | ./stamp_lines >out.stamps; } &
  pid=$!
  wait_until 20 stamped out.stamps "$menu_end" || { cat -A out.stamps | head -5 >&2; die "the terminal's menu was never written"; }
  starts_of+=("$(ms_between "$t0" "$(stamp_of out.stamps "$menu_end")")")
  t1=$EPOCHREALTIME
  printf 1 >&3
  wait_until 10 stamped out.stamps "$page_end" || die "the terminal's next page was never written"
  keys_of+=("$(ms_between "$t1" "$(stamp_of out.stamps "$page_end")")")
  printf '\003' >&3  # Ctrl+C ends it (and any key the floor)
  wait "$pid" || true
  pid=
}
# shellcheck disable=SC2034  # filled through in_pipe's names, read through beside_floor's
pipe_start=() pipe_key=() pipe_floor_start=() pipe_floor_key=()
for ((run = 1; run <= runs; ++run)); do
  in_pipe pipe "$program" --text
  in_pipe pipe_floor "${floor[@]}"
done

# The terminal in a tmux pane of 80 by 25: what the pane receives, through pipe-pane. The pane
# waits for a line before it runs the program, so that pipe-pane is there from the start.
socket=$work/tmux.sock
tm() { timeout 10 tmux -S "$socket" -f /dev/null "$@"; }
# The pane runs `run_in_pane`, the command's words kept in a file, once a line comes.
in_tmux() {  # WHAT COMMAND...
  # shellcheck disable=SC2178  # names of the arrays to fill
  local -n starts_of=${1}_start keys_of=${1}_key
  shift
  printf '%s\0' "$@" >pane.command
  : >pane.stamps
  tm new-session -d -s bench -x 80 -y 25 -c "$work" \
    "env -u DISPLAY bash -c 'read go && mapfile -d \"\" -t c <pane.command && exec \"\${c[@]}\" 2>>err'" ||
    die "cannot start tmux"
  tm pipe-pane -t bench -o "$work/stamp_lines >>$work/pane.stamps"
  t0=$EPOCHREALTIME
  tm send-keys -t bench Enter
  wait_until 20 stamped pane.stamps "$menu_end" || die "the pane's menu was never written"
  starts_of+=("$(ms_between "$t0" "$(stamp_of pane.stamps "$menu_end")")")
  t1=$EPOCHREALTIME
  tm send-keys -t bench 1
  wait_until 10 stamped pane.stamps "$page_end" || die "the pane's next page was never written"
  keys_of+=("$(ms_between "$t1" "$(stamp_of pane.stamps "$page_end")")")
  tm kill-server || true
}
# shellcheck disable=SC2034  # as above
tmux_start=() tmux_key=() tmux_floor_start=() tmux_floor_key=()
for ((run = 1; run <= runs; ++run)); do
  in_tmux tmux "$program" --text
  in_tmux tmux_floor "${floor[@]}"
done
kill "$reader" 2>/dev/null || true
reader=

echo "QUILMOR, large print, voice on, a FIFO VX; medians of $runs runs"
printf '%-46s %14s %14s %14s\n' "figure, ms" "desktop window" "terminal pipe" "terminal tmux"
printf '%-46s %14s %14s %14s\n' "start to the menu's last line" \
  "$(median "${window_start[@]}")" "$(median "${pipe_start[@]}")" "$(median "${tmux_start[@]}")"
printf '%-46s %14s %14s %14s\n' "the key 1 to the next page's last line" \
  "$(median "${window_key[@]}")" "$(median "${pipe_key[@]}")" "$(median "${tmux_key[@]}")"
echo "(the window's key goes through xdotool, whose start is included; the pane's through tmux send-keys)"
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
# A terminal figure beside its floor's, and the ratio of their medians.
beside_floor() {  # FIGURE WHAT
  local -n now=${2} floor_of=${2/_/_floor_}
  local n f
  n=$(median "${now[@]}")
  f=$(median "${floor_of[@]}")
  printf '%-46s %10s ms, floor %8s ms: %6s times the floor\n' "$1" "$n" "$f" "$(ratio "$n" "$f")"
}
echo "the terminal beside its floor (bench/terminal_floor.c, the same text), run in turn:"
beside_floor "terminal pipe, start to the menu's last line" pipe_start
beside_floor "terminal pipe, the key 1 to the next page" pipe_key
beside_floor "terminal tmux, start to the menu's last line" tmux_start
beside_floor "terminal tmux, the key 1 to the next page" tmux_key
