#!/usr/bin/env bash
# Nothing wakes while the program waits at a page: QUILMOR at its main menu, in the terminal
# (through pipes) or the window, with voice off, a FIFO VX, the built-in voice, a real Speech
# Dispatcher server, or a real brltty driving a braille display. Once every thread of it is
# blocked in a wait without a timeout, none of them runs for 5 s (the run counts of
# /proc/PID/task/*/schedstat stay as they were). The terminal maps no library of SDL, X or the
# synthesizer unless the built-in voice has spoken.
# Usage: idle_e2e.sh text|window off|fifo|builtin|dispatcher|braille QUILMOR [LISTENER_WORDING|BRAILLE_DISPLAY]
set -euo pipefail
edition=$1
voice=$2
quilmor=$(realpath "$3")
helper=${4:+$(realpath "$4")}
# shellcheck source=tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/audio.raw XDG_CONFIG_HOME=$work/config
[ "$(uname -m)" = x86_64 ] || give_up "the system call numbers below are those of x86-64"

holder=  # holds the terminal edition's keys FIFO open
cleanup_idle() {
  if [ -n "$holder" ]; then kill "$holder" 2>/dev/null || true; fi
  "$next_cleanup"
}
next_cleanup=e2e_cleanup
# shellcheck disable=SC2119  # the listeners' defaults
case $voice in
  off) write_settings 2 2 0 0 ;;
  fifo | braille) write_settings 2 2 1 0; start_listening ;;
  builtin) write_settings 2 2 1 0 ;;
  dispatcher)
    write_settings 2 2 1 0
    LISTENER_WORDING=$helper
    # shellcheck source=tests/dispatcher_e2e_lib.sh
    source "$e2e_dir/dispatcher_e2e_lib.sh"
    next_cleanup=dispatcher_cleanup
    start_listening
    ;;
  *) give_up "no such voice: $voice" ;;
esac
if [ "$voice" = braille ]; then
  # shellcheck source=tests/braille_server.sh
  source "$e2e_dir/braille_server.sh"
  braille=$work/braille
  next_cleanup=braille_cleanup
  braille_cleanup() { braille_end "$braille"; e2e_cleanup; }
  unset WINDOWPATH XDG_VTNR
  braille_display "$braille" "$helper" || give_up "no test display"
  BRLAPI_HOST=:$(braille_host "$braille")
  export BRLAPI_HOST
  braille_start "$braille" || give_up "no brltty"
  braille_focus "$braille" "$DISPLAY"
fi
trap cleanup_idle EXIT

if [ "$edition" = text ]; then
  mkfifo keys.fifo
  sleep 600 >keys.fifo &
  holder=$!
  "$quilmor" --text <keys.fifo >out 2>err &
  pid=$!
else
  start_program "$quilmor"
  find_window QUILMOR
fi

# Whether the thread (its /proc/PID/task/TID folder) is blocked in a wait that only an event
# ends: poll or ppoll without a timeout, a futex wait without one, a blocking read.
waits_without_end() {  # TASK_FOLDER
  local call
  read -r -a call <"$1/syscall" 2>/dev/null || return 1
  case ${call[0]} in
    7) [ "${call[3]}" = 0xffffffff ] || [ "${call[3]}" = 0xffffffffffffffff ] ;;  # poll(fds, n, -1)
    271) [ "${call[3]}" = 0x0 ] ;;                                   # ppoll(fds, n, NULL, ...)
    202) (((call[2] & 127) == 0 || (call[2] & 127) == 9)) && [ "${call[4]}" = 0x0 ] ;;  # futex wait, no timeout
    0 | 45 | 47) true ;;                                             # read, recvfrom, recvmsg
    *) false ;;
  esac
}
all_wait_without_end() {
  local task
  for task in /proc/"$pid"/task/*; do waits_without_end "$task" || return 1; done
}
# Each thread's id and how many times it has run, one a line.
run_counts() {
  local task
  for task in /proc/"$pid"/task/*; do echo "${task##*/} $(cut -d ' ' -f 3 "$task/schedstat")"; done
}
# What each thread is blocked in, for a failure's message.
waits() {
  local task
  for task in /proc/"$pid"/task/*; do echo "  thread ${task##*/} ($(cat "$task/comm")): $(cat "$task/syscall")"; done
}

# The menu is spoken (and the built-in voice has let its device go) and the page waits.
if [ "$voice" != off ] && [ "$voice" != builtin ]; then
  say_main_menu
  heard "the main menu"
fi
if [ "$voice" = braille ]; then
  shown_on_display() { [ "$(tail -n 1 "$braille/shown")" = "CLINICAL INFERENCE" ]; }
  wait_until 20 shown_on_display || give_up "the display shows \"$(tail -n 1 "$braille/shown")\", not the menu"
fi
# The built-in voice has played the menu into SDL's disk audio device.
[ "$voice" != builtin ] || wait_until 20 test -s audio.raw || give_up "the built-in voice played nothing"
wait_until 30 all_wait_without_end || give_up "at the menu, not every thread waits without end:
$(waits)"

before=$(run_counts)
sleep 5  # the span the property is observed over
after=$(run_counts)
[ "$before" = "$after" ] || fail "threads ran while the program waited at the menu:
before: $(echo "$before" | tr '\n' ' ')
after:  $(echo "$after" | tr '\n' ' ')
$(waits)"

if [ "$edition" = text ] && [ "$voice" != builtin ]; then
  mapped=$(grep -oE '/[^ ]*lib(SDL2|X11|xcb|espeak-ng|pulse|asound)[^ /]*$' /proc/"$pid"/maps | sort -u || true)
  [ -z "$mapped" ] || fail "the terminal edition maps: $mapped"
fi
finish "idle at the menu: $edition, voice $voice"
