#!/usr/bin/env bash
# A real brltty for the tests, private to one folder, driving the test display
# (tests/braille_display.cpp) through its Virtual driver, with its API on a host of its own:
# BrlAPI's local socket N, found by clients through BRLAPI_HOST=:N, without authorization.
# Nothing else of the system's is used: no screen driver, no speech, no configuration file,
# its preferences, state and log in the folder.
#
#   braille_server.sh display FOLDER DISPLAY_PROGRAM   starts the test display (FOLDER/shown,
#                                                      FOLDER/keys, see the program)
#   braille_server.sh host FOLDER                      picks a free API host number, kept in
#                                                      FOLDER/host, printed
#   braille_server.sh start FOLDER                     starts brltty on FOLDER/host and waits
#                                                      until its API listens and the
#                                                      display shows a first window
#   braille_server.sh stop FOLDER [SIGNAL]             stops brltty by its process id (TERM, or
#                                                      SIGNAL)
#   braille_server.sh focus FOLDER X_DISPLAY           starts xbrlapi, telling brltty which X
#                                                      window has the focus (waited for when
#                                                      QUIL_BRLTTY_LOG logs brltty's API)
#   braille_server.sh mute FOLDER DISPLAY_PROGRAM      a server on FOLDER/host that takes
#                                                      connections and never answers; each
#                                                      one taken is a line in FOLDER/taken
#   braille_server.sh end FOLDER                       ends all of the above and frees the host
#
# Sourced instead, it defines the functions braille_* below with the same arguments.

readonly brlapi_sockets=/var/lib/BrlAPI
# shellcheck source=tests/wait_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/wait_lib.sh"

# True while the process runs (a process ended but not yet reaped does not count).
braille_running() {  # PID
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null) && [[ $state != Z* ]]
}

# Stops the process whose id is in FILE, waiting (bounded) for its end.
braille_stop_pid() {  # FILE [SIGNAL]
  local file=$1 signal=${2:-TERM} pid i
  [ -f "$file" ] || return 0
  pid=$(cat "$file")
  rm -f "$file"
  kill -"$signal" "$pid" 2>/dev/null || return 0
  for ((i = 0; i < 100; ++i)); do
    braille_running "$pid" || return 0
    sleep 0.05
  done
  kill -KILL "$pid" 2>/dev/null || true
}

# Waits until COMMAND succeeds, bounded by the watchdog only.
braille_wait() { wait_until "$@"; }  # COMMAND...

braille_display() {  # FOLDER DISPLAY_PROGRAM
  local folder=$1 program=$2
  mkdir -p "$folder"
  : >"$folder/shown"
  "$program" "$folder/display.sock" "$folder" </dev/null >"$folder/display.out" 2>&1 &
  echo $! >"$folder/display.pid"
  disown $!
  braille_wait test -S "$folder/display.sock" -a -p "$folder/keys" || {
    echo "braille_server: the test display did not start" >&2
    return 1
  }
}

# A host number no other brltty here uses: claimed by making a folder of that name under /tmp,
# which only one test can make.
braille_host() {  # FOLDER
  local folder=$1 n
  mkdir -p "$folder"
  for ((n = 100 + RANDOM % 9000; ; n = 100 + RANDOM % 9000)); do
    [ -e "$brlapi_sockets/$n" ] && continue
    mkdir "/tmp/quilmor-brlapi-$n" 2>/dev/null || continue
    echo "$n" >"$folder/host"
    echo "$n"
    return 0
  done
}

# True when FOLDER/shown has more than COUNT lines.
braille_shown_more() {  # FOLDER COUNT
  [ "$(wc -l <"$1/shown")" -gt "$2" ]
}

braille_start() {  # FOLDER
  local folder=$1 n
  n=$(cat "$folder/host")
  # brltty makes a folder named for the user beside its XDG_RUNTIME_DIR (where D-Bus leaves
  # dbus-1/): a runtime folder of its own keeps that inside the test's folder.
  mkdir -p "$folder/brltty/runtime"
  [ -d "$folder/brltty/runtime/run" ] || mkdir -m 700 "$folder/brltty/runtime/run"
  local shownBefore
  shownBefore=$(wc -l <"$folder/shown")
  XDG_RUNTIME_DIR=$folder/brltty/runtime/run brltty -n -e -q ${QUIL_BRLTTY_LOG:+-l debug,server} -b vr -d "client:$folder/display.sock" -x no -s no -A "auth=none,host=:$n" \
    -f /dev/null -F "$folder/brltty/preferences" -W "$folder/brltty" -U "$folder/brltty" \
    </dev/null >>"$folder/brltty.log" 2>&1 &
  echo $! >"$folder/brltty.pid"
  disown $!
  # Its socket, and a first window on the display: the driver has connected.
  if ! braille_wait test -S "$brlapi_sockets/$n" ||
    ! braille_wait braille_shown_more "$folder" "$shownBefore"; then
    echo "braille_server: brltty did not come up on :$n; it said:" >&2
    cat "$folder/brltty.log" >&2 || true
    braille_stop "$folder" KILL
    return 1
  fi
}

# A socket left by a brltty that was killed is removed with it, so that the host is free again.
braille_stop() {  # FOLDER [SIGNAL]
  local folder=$1 signal=${2:-TERM} n
  braille_stop_pid "$folder/brltty.pid" "$signal"
  n=$(cat "$folder/host" 2>/dev/null) || return 0
  rm -f "$brlapi_sockets/$n" "$brlapi_sockets/.$n"
}

# The times brltty's log says it was told the focus (its API's debug log only).
braille_focus_count() { grep -c "focus on window" "$1/brltty.log" || true; }
# True when FOLDER's brltty was told the focus more than COUNT times.
braille_focused_more() { [ "$(braille_focus_count "$1")" -gt "$2" ]; }

# With brltty's API logged (QUIL_BRLTTY_LOG), waits until xbrlapi has told it the focus, so
# that a client connecting after this finds the focus already set.
braille_focus() {  # FOLDER X_DISPLAY
  local folder=$1 display=$2 before
  before=$(braille_focus_count "$folder")
  xbrlapi -b ":$(cat "$folder/host")" -d "$display" -n -q </dev/null >"$folder/xbrlapi.log" 2>&1 &
  echo $! >"$folder/xbrlapi.pid"
  disown $!
  [ -z "${QUIL_BRLTTY_LOG:-}" ] || braille_wait braille_focused_more "$folder" "$before" ||
    echo "braille_server: xbrlapi did not tell brltty the focus" >&2
}

braille_mute() {  # FOLDER DISPLAY_PROGRAM
  local folder=$1 program=$2
  : >"$folder/taken"
  "$program" --mute "$brlapi_sockets/$(cat "$folder/host")" "$folder/taken" </dev/null >"$folder/mute.out" 2>&1 &
  echo $! >"$folder/mute.pid"
  disown $!
  braille_wait test -S "$brlapi_sockets/$(cat "$folder/host")"
}

braille_end() {  # FOLDER
  local folder=$1 n
  braille_stop_pid "$folder/xbrlapi.pid"
  braille_stop "$folder" KILL
  braille_stop_pid "$folder/mute.pid" KILL
  braille_stop_pid "$folder/display.pid" KILL
  n=$(cat "$folder/host" 2>/dev/null) || return 0
  rm -f "$brlapi_sockets/$n" "$brlapi_sockets/.$n"
  rmdir "/tmp/quilmor-brlapi-$n" 2>/dev/null || true
  rm -f "$folder/host"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  case ${1:-} in
    display | host | start | stop | focus | mute | end) "braille_$1" "${@:2}" ;;
    *)
      echo "usage: $0 display|host|start|stop|focus|mute|end FOLDER [...]" >&2
      exit 2
      ;;
  esac
fi
