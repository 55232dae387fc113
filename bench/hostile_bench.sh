#!/usr/bin/env bash
# What peers at the speech server's address that no server would be cost the real programs,
# beside the same figure with no server there. The peers (tests/hostile_peer.cpp): a socket
# that takes connections and never answers, one that answers its first command outside the
# protocol, one that does so from the third message on, and a network port whose backlog is
# full; and a sound server's socket that never answers. Under a virtual X server, voice on, no sound device (the built-in voice is then off),
# the median of RUNS:
# - a key to the next page presented: the eight pages of the Bayesian explanation and the
#   menu's end typed at once, from the keys to the program's end, less the same for the
#   menu's end alone (the credits' own pause), over the eight pages;
# - the hand-over: QUILSET's last answer to QUILMOR's window shown.
# It prints figures and gates nothing (only a program that fails to run stops it).
# Usage: bash bench/hostile_bench.sh [BUILD_DIR] [RUNS]   (default build, 3)
set -euo pipefail
export LC_ALL=C  # the decimal point of $EPOCHREALTIME and of awk

here=$(dirname "$(realpath "$0")")
build=$(realpath "${1:-$here/../build}")
runs=${2:-3}
quilmor=$build/quilmor quilset=$build/quilset peer_program=$build/tests/hostile_peer
for program in "$quilmor" "$quilset" "$peer_program"; do
  [ -x "$program" ] || { echo "hostile_bench: no program at $program (build first)" >&2; exit 2; }
done

if [ -z "${QUIL_MEASURE_DISPLAY:-}" ]; then
  exec env QUIL_MEASURE_DISPLAY=1 xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bash "$0" "$build" "$runs"
fi

# shellcheck source=tests/e2e_lib.sh
source "$here/../tests/e2e_lib.sh"
peer=
bench_cleanup() {
  if [ -n "$peer" ]; then kill "$peer" 2>/dev/null || true; fi
  e2e_cleanup
}
trap bench_cleanup EXIT
die() {
  echo "hostile_bench: $*" >&2
  sed 's/^/  /' err 2>/dev/null >&2 || true
  exit 1
}

# Polls every 2 ms, for at most 20 seconds.
poll_until() {
  local tries=10000
  until "$@"; do
    ((--tries > 0)) || return 1
    sleep 0.002
  done
}
ms_between() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", (b - a) * 1000 }'; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ended() { ! kill -0 "$pid" 2>/dev/null; }

# The peer of that kind at the programs' speech server address ("none": nothing listens
# there), or at the sound server's (sound-silent).
use_peer() {  # none|silent|garbage-first|garbage-later|backlog-full|sound-silent
  if [ -n "$peer" ]; then kill "$peer" 2>/dev/null || true; wait "$peer" 2>/dev/null || true; fi
  peer=
  export SPEECHD_ADDRESS=unix_socket:$work/no-server.sock XDG_RUNTIME_DIR=$work/run
  mkdir -p run/pulse
  chmod 700 run
  [ "$1" != none ] || return 0
  local kind=$1 where=$work/peer.sock
  [ "$1" != backlog-full ] || where=port
  [ "$1" != sound-silent ] || kind=silent where=$work/run/pulse/native
  "$peer_program" "$kind" "$where" >peer.out 2>peer.err &
  peer=$!
  poll_until test -s peer.out || die "the peer $1 did not start"
  [ "$1" = sound-silent ] || SPEECHD_ADDRESS=$(head -n 1 peer.out)
}

# The time from typing the keys at the menu to the program's end, in ms.
ms_to_end() {  # KEYS...
  write_settings 2 2 1 0
  start_program "$quilmor"
  find_window QUILMOR
  sleep 0.5  # the menu said, the connection's first open over
  local start=$EPOCHREALTIME
  x key --delay 1 "$@"
  poll_until ended || die "QUILMOR did not end"
  ms_between "$start" "$EPOCHREALTIME"
  wait "$pid" || die "QUILMOR ended with an error"
  pid=
}
# Sets page_ms: the eight pages typed through and the end, less the end alone, over eight.
time_pages() {
  local through alone
  through=$(ms_to_end 1 Return Return Return Return Return Return Return space space)
  alone=$(ms_to_end space)
  page_ms=$(awk -v a="$through" -v b="$alone" 'BEGIN { printf "%.1f", (a - b) / 8 }')
}

# Sets handover_ms: one run of QUILSET to QUILMOR's window.
time_hand_over() {
  rm -f QUILMOR.DAT
  start_program "$quilset"
  find_window QUILSET
  x key --delay 1 Return 1 2
  sleep 0.3
  local start=$EPOCHREALTIME
  x key 2
  poll_until window_shown QUILMOR || die "QUILMOR's window did not appear"
  handover_ms=$(ms_between "$start" "$EPOCHREALTIME")
  kill -TERM "$pid"
  poll_until ended || die "QUILMOR did not end at SIGTERM"
  wait "$pid" 2>/dev/null || true
  pid=
}

printf '%-34s %22s %24s\n' "at the server's address" "key to the next page" "QUILSET's answer to QUILMOR"
for kind in none silent garbage-first garbage-later backlog-full sound-silent; do
  use_peer "$kind"
  pages=() handovers=()
  for ((run = 0; run < runs; ++run)); do
    time_pages
    pages+=("$page_ms")
    time_hand_over
    handovers+=("$handover_ms")
  done
  case $kind in
    none) name="no server" ;;
    silent) name="a socket that never answers" ;;
    garbage-first) name="garbage at the first command" ;;
    garbage-later) name="garbage from the third message" ;;
    backlog-full) name="a port whose backlog is full" ;;
    sound-silent) name="a sound server that never answers" ;;
  esac
  printf '%-34s %19s ms %21s ms\n' "$name" "$(printf '%s\n' "${pages[@]}" | median)" \
    "$(printf '%s\n' "${handovers[@]}" | median)"
done
