#!/usr/bin/env bash
# Nothing outside the programs can hold them, end them or spoil their files: the real programs
# under a virtual X server, one case a run.
#   silent_peer_hand_over     a speech socket that takes connections and never answers:
#                             QUILSET still becomes QUILMOR, whose window appears
#   garbage_at_first          a peer that answers its first command outside the protocol, and
#   garbage_mid_session       one that does so at the third message: QUILMOR goes on and ends
#                             with exit code 0
#   backlog_full              an inet_socket address whose listener's backlog is full: pages
#                             typed through are not held (a bound that only a stall reaches);
#                             the sound library's own lines stay off standard error
#   silent_sound_server       a sound server socket that takes connections and never answers:
#                             the pages typed through are not held, QUILMOR ends with exit
#                             code 0
#   default_dictionary        --home with a FIFO, then a link to /dev/zero, as the default
#                             QUIL.DIC: an error at once, nothing copied
#   speech_conf_link          a speech.conf that is a link, and
#   speech_conf_size_limit    one near the size read back: the new rate holds for the session,
#                             the file is as it was, one line says the rate is not kept
#   killed_rate_writes        programs killed while the rate keys write: the next write gives a
#                             whole speech.conf and leaves another writer's file as it was
#   settings_folder           a QUILMOR.DAT that is a folder: QUILSET says so, exit code 1
#   no_quilmor_beside         a QUILSET with no QUILMOR beside it: says so, exit code 1, the
#                             settings written
#   end_during_speech         SIGTERM and SIGHUP while speaking,
#   end_during_settings_write while QUILMOR.DAT is written, and
#   end_with_silent_peer      with a server that never answers: exit code 0 at once
# Usage: hostile_e2e.sh CASE QUILMOR QUILSET HOSTILE_PEER LISTENER_WORDING
set -euo pipefail
case_name=$1
quilmor=$(realpath "$2")
quilset=$(realpath "$3")
peer_program=$(realpath "$4")
LISTENER_WORDING=$(realpath "$5")
# shellcheck source=tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

peer=  # the hostile peer's process
hostile_cleanup() {
  if [ -n "$peer" ]; then kill "$peer" 2>/dev/null || true; fi
  "$next_cleanup"
}
next_cleanup=e2e_cleanup
trap hostile_cleanup EXIT

# Hears the program through a real Speech Dispatcher server (dispatcher_e2e_lib.sh).
use_speech_server() {
  # shellcheck source=tests/dispatcher_e2e_lib.sh
  source "$e2e_dir/dispatcher_e2e_lib.sh"
  next_cleanup=dispatcher_cleanup
  trap hostile_cleanup EXIT
}

# Starts the peer (hostile_peer.cpp) at a socket of the test's folder, or at a port, and makes
# its address the programs' server address.
start_peer() {  # silent|garbage-first|garbage-later|backlog-full socket|port
  local where=$work/peer.sock
  [ "$2" = socket ] || where=port
  "$peer_program" "$1" "$where" >peer.out 2>peer.err &
  peer=$!
  wait_until test -s peer.out || give_up "the hostile peer did not start: $(cat peer.err)"
  SPEECHD_ADDRESS=$(head -n 1 peer.out)
  export SPEECHD_ADDRESS
}
# True when the peer has taken at least that many connections and messages.
peer_reached() {  # CONNECTIONS MESSAGES
  local counts
  counts=$(tail -n 1 peer.out)
  [[ $counts == *" "* ]] && [ "${counts% *}" -ge "$1" ] && [ "${counts#* }" -ge "$2" ]
}

# True once the program's process runs QUILMOR (after QUILSET's hand-over).
runs_quilmor() { [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = quilmor ]; }

# QUILSET's answers: any key, voice output, medium print, colour.
answer_quilset() { press Return 1 2 2; }
settings_of_answers=$' 2             2 \r\n 1             0 \r\n'
holds_answers() { cmp -s QUILMOR.DAT <(printf '%s' "$settings_of_answers"); }

# QUILSET's own pages, as heard through a FIFO VX after its four pages.
hear_quilset_to_its_end_page() {  # LINES...
  setup_say "QUILMOR SETUP"
  setup_say "-anykey to continue-"
  setup_stop
  setup_say "Select:"
  setup_say "1 for voice output"
  setup_say "2 for screen only"
  setup_stop
  setup_say "Select Print Size:"
  setup_say "1 is small"
  setup_say "2 is medium"
  setup_say "3 is large"
  setup_stop
  setup_say "Select Screen:"
  setup_say "1 is monochrome"
  setup_say "2 is color"
  setup_stop
  local line
  for line in "$@"; do setup_say "$line"; done
  setup_stop
  heard "QUILSET's closing page"
}

# The Bayesian explanation typed through, page by page, then the menu's end: each of its
# pages is drawn and spoken.
type_through_pages() { press 1 Return Return Return Return Return Return Return space space; }

# The sound library's own lines never reach standard error; the missing device is told once.
sound_reports_once() {
  ! grep -q '^ALSA lib' err || fail "the sound library's own lines reached standard error: $(grep -c '^ALSA lib' err)"
  [ "$(grep -c 'has no sound device' err)" -le 1 ] || fail "the missing sound device was told more than once"
}

case_silent_peer_hand_over() {
  start_peer silent socket
  start_program "$quilset"
  find_window QUILSET
  answer_quilset
  find_window QUILMOR
  [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = quilmor ] || fail "QUILSET's process did not become QUILMOR"
  holds_answers || fail "QUILMOR.DAT holds $(cat -A QUILMOR.DAT)"
  peer_reached 1 0 || fail "the peer was never connected to"
  press space
  wait_for_end
  [ "$status" -eq 0 ] || fail "QUILMOR ended with exit code $status"
}

case_garbage() {  # garbage-first|garbage-later
  start_peer "$1" socket
  write_settings 2 2 1 0
  start_program "$quilmor"
  find_window QUILMOR
  if [ "$1" = garbage-later ]; then
    # The menu's third line meets the garbage; the lines after it connect again.
    wait_until peer_reached 2 3 || give_up "the peer saw $(tail -n 1 peer.out) (connections, messages)"
  else
    wait_until peer_reached 1 0 || give_up "the peer was never connected to"
  fi
  type_through_pages
  wait_for_end
  [ "$status" -eq 0 ] || fail "QUILMOR ended with exit code $status"
  ! grep -qi 'fatal' err || fail "standard error: $(cat err)"
  sound_reports_once
}
case_garbage_at_first() { case_garbage garbage-first; }
case_garbage_mid_session() { case_garbage garbage-later; }

case_backlog_full() {
  start_peer backlog-full port
  write_settings 2 2 1 0
  start_program "$quilmor"
  find_window QUILMOR
  # Eight spoken pages and the end: well within wait_for_end's bound unless each line waits on
  # the listener.
  type_through_pages
  wait_for_end
  [ "$status" -eq 0 ] || fail "QUILMOR ended with exit code $status"
  sound_reports_once
}

case_silent_sound_server() {
  export XDG_RUNTIME_DIR=$work/run
  mkdir -p run/pulse
  chmod 700 run
  "$peer_program" silent "$work/run/pulse/native" >peer.out 2>peer.err &
  peer=$!
  wait_until test -s peer.out || give_up "the silent sound server did not start: $(cat peer.err)"
  write_settings 2 2 1 0
  start_program "$quilmor"
  find_window QUILMOR
  wait_until peer_reached 1 0 || give_up "the sound libraries never reached the sound server"
  type_through_pages
  wait_for_end
  [ "$status" -eq 0 ] || fail "QUILMOR ended with exit code $status"
}

# Kills the program once a file it copies has grown past a megabyte.
copy_runaway() { [ "$(du -sk data 2>/dev/null | cut -f 1)" -gt 1024 ]; }
ended_or_runaway() { ! kill -0 "$pid" 2>/dev/null || copy_runaway; }
case_default_dictionary() {
  mkdir bin
  cp "$quilmor" bin/quilmor
  export XDG_DATA_HOME=$work/data
  local what
  for what in fifo zero; do
    rm -rf bin/QUIL.DIC data
    if [ "$what" = fifo ]; then mkfifo bin/QUIL.DIC; else ln -s /dev/zero bin/QUIL.DIC; fi
    start_program bin/quilmor --home
    wait_until ended_or_runaway || true
    if copy_runaway; then give_up "the default dictionary, a link to /dev/zero, is being copied on and on"; fi
    wait_for_end
    [ "$status" -eq 1 ] || fail "with a $what as the default QUIL.DIC the exit code is $status"
    grep -q 'not a regular file' err || fail "with a $what as the default QUIL.DIC it said: $(cat err)"
    [ ! -e data/quilmor/QUIL.DIC ] || fail "a QUIL.DIC was made from the $what"
  done
}

# speech.conf as given; the program started with voice on, heard through a real server.
start_with_speech_conf() {
  use_speech_server
  start_listening
  export XDG_CONFIG_HOME=$work/config
  write_settings 2 2 1 0
  start_at_menu "$quilmor"
}
# Two steps faster: both are heard faster, the second more so.
rate_holds_for_the_session() {
  press ctrl+Up
  arrived "faster"
  local first second
  first=$(rate_of_last "faster")
  press ctrl+Up
  arrived "faster" 2
  second=$(rate_of_last "faster")
  if [ "$first" -le 0 ] || [ "$second" -le "$first" ]; then fail "the rate did not hold: $first, then $second"; fi
  [ "$(grep -c 'not kept' err)" -eq 1 ] || fail "not one line says the rate is not kept: $(cat err)"
}

case_speech_conf_link() {
  mkdir -p config/quilmor
  printf 'voice = en-us\n' >elsewhere.conf
  chmod 666 elsewhere.conf
  ln -s "$work/elsewhere.conf" config/quilmor/speech.conf
  start_with_speech_conf
  rate_holds_for_the_session
  [ -L config/quilmor/speech.conf ] || fail "the link speech.conf was replaced"
  [ "$(cat elsewhere.conf)" = "voice = en-us" ] || fail "the link's target was changed"
  [ "$(stat -c %a elsewhere.conf)" = 666 ] || fail "the link's target's mode was changed"
  [ "$(ls config/quilmor)" = speech.conf ] || fail "left beside speech.conf: $(ls config/quilmor)"
  press space
  wait_for_end
  [ "$status" -eq 0 ] || fail "QUILMOR ended with exit code $status"
}

case_speech_conf_size_limit() {
  mkdir -p config/quilmor
  # 65534 bytes: read back whole, but one rate line more would pass the 64 KiB.
  { printf 'voice = en-us\n# '; head -c 65517 /dev/zero | tr '\0' x; printf '\n'; } >config/quilmor/speech.conf
  cp config/quilmor/speech.conf before.conf
  start_with_speech_conf
  rate_holds_for_the_session
  cmp -s before.conf config/quilmor/speech.conf || fail "speech.conf was rewritten past the size read back"
  [ "$(ls config/quilmor)" = speech.conf ] || fail "left beside speech.conf: $(ls config/quilmor)"
  press space
  wait_for_end
  [ "$status" -eq 0 ] || fail "QUILMOR ended with exit code $status"
}

case_killed_rate_writes() {
  export XDG_CONFIG_HOME=$work/config
  mkdir -p config/quilmor
  printf 'rate = 175\n' >config/quilmor/speech.conf
  write_settings 2 2 0 0
  local run
  for run in 1 2 3 4 5; do
    start_program "$quilmor"
    find_window QUILMOR
    x key --delay 1 ctrl+Up ctrl+Down ctrl+Up ctrl+Down ctrl+Up ctrl+Down ctrl+Up ctrl+Down &
    sleep "0.0$run"
    kill_program QUILMOR
    wait || true
  done
  # What looks like a write cut short is another writer's: never written through nor removed.
  printf 'rate = 1' >config/quilmor/speech.conf.new
  printf 'rate = 175\n' >config/quilmor/speech.conf
  start_program "$quilmor"
  find_window QUILMOR
  press ctrl+Up
  wait_until grep -qx 'rate = 193' config/quilmor/speech.conf || fail "the rate was not kept: $(cat config/quilmor/speech.conf)"
  press space
  wait_for_end
  [ "$(cat config/quilmor/speech.conf.new)" = 'rate = 1' ] || fail "another writer's file was changed"
  # Beside speech.conf only the lock, that file, and what a write killed (SIGKILL) left.
  local left
  left=$(find config/quilmor -mindepth 1 -printf '%f\n' |
         grep -Ev '^(speech\.conf|\.lock|speech\.conf\.new|\.speech\.conf\.new\.[0-9]+-[0-9]+-[0-9]+)$' || true)
  [ -z "$left" ] || fail "left beside speech.conf: $left"
}

case_settings_folder() {
  start_listening
  mkdir QUILMOR.DAT
  start_program "$quilset"
  find_window QUILSET
  answer_quilset
  hear_quilset_to_its_end_page "SETTINGS NOT SAVED:" "QUILMOR.DAT CANNOT BE" "WRITTEN HERE." "PRESS ANY KEY TO END."
  wait_for_screen "the page is not shown" expect_text "SETTINGS NOT SAVED:" 10 10 2 2 17 FFFFFF || true
  press Return
  wait_for_end
  [ "$status" -eq 1 ] || fail "QUILSET ended with exit code $status"
  [ -d QUILMOR.DAT ] || fail "the folder QUILMOR.DAT is gone"
  ! window_shown QUILMOR || fail "QUILMOR was started"
  grep -q 'QUILMOR.DAT cannot be written' err || fail "standard error: $(cat err)"
}

case_no_quilmor_beside() {
  start_listening
  mkdir bin
  cp "$quilset" bin/quilset
  start_program bin/quilset
  find_window QUILSET
  answer_quilset
  hear_quilset_to_its_end_page "SETTINGS SAVED, BUT" "QUILMOR CANNOT BE FOUND" "BESIDE QUILSET." "PRESS ANY KEY TO END."
  press Return
  wait_for_end
  [ "$status" -eq 1 ] || fail "QUILSET ended with exit code $status"
  holds_answers || fail "QUILMOR.DAT holds $(cat -A QUILMOR.DAT 2>&1)"
  grep -q 'no quilmor beside' err || fail "standard error: $(cat err)"
}

# The signal ends the program at once, with exit code 0.
ends_at_once_on() {  # SIGNAL WHERE
  kill -"$1" "$pid" 2>/dev/null || give_up "the program had ended by itself before SIG$1 $2"
  wait_for_end
  [ "$status" -eq 0 ] || fail "SIG$1 $2 gave exit code $status"
}

case_end_during_speech() {
  use_speech_server
  write_settings 2 2 1 0
  local signal
  for signal in TERM HUP; do
    stop_speech_server "$server" KILL  # a fresh server: what the last run queued is dropped
    start_listening 5                  # each message speaks for five seconds
    start_program "$quilmor"
    find_window QUILMOR
    arrived "clinical inference"
    ends_at_once_on "$signal" "while speaking"
  done
}

case_end_during_settings_write() {
  mkdir bin
  cp "$quilset" bin/quilset  # no QUILMOR beside: QUILSET stays on its closing page
  local signal delay old=$' 1             1 \r\n 0             0 \r\n'
  for signal in TERM HUP; do
    for delay in 0 0.005 0.01 0.02 0.05; do
      printf '%s' "$old" >QUILMOR.DAT
      start_program bin/quilset
      find_window QUILSET
      press Return 1 2
      x key 2
      sleep "$delay"
      ends_at_once_on "$signal" "after the last answer"
      cmp -s QUILMOR.DAT <(printf '%s' "$old") || holds_answers ||
        fail "after SIG$signal QUILMOR.DAT holds $(cat -A QUILMOR.DAT)"
    done
  done
}

case_end_with_silent_peer() {
  start_peer silent socket
  write_settings 2 2 1 0
  local signal reached
  for signal in TERM HUP; do
    start_program "$quilmor"
    find_window QUILMOR
    wait_until peer_reached 1 0 || give_up "the peer was never connected to"
    ends_at_once_on "$signal" "with a server that never answers"
    start_program "$quilset"
    find_window QUILSET
    reached=$(tail -n 1 peer.out)
    answer_quilset
    # The hand-over done: the process runs QUILMOR, whose connection now waits on the peer.
    wait_until runs_quilmor || give_up "QUILSET did not hand over to QUILMOR"
    wait_until peer_reached $((${reached% *} + 1)) 0 || give_up "QUILMOR never reached the peer after the hand-over"
    ends_at_once_on "$signal" "at the hand-over, with a server that never answers"
  done
}

"case_$case_name"
finish "hostile $case_name end-to-end"
