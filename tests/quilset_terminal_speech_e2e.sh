#!/usr/bin/env bash
# `quilset --text` heard through a real Speech Dispatcher, in tmux: nothing is said before the
# voice question has been answered (the user's own screen reader reads the terminal); after
# "1 for voice output" the print-size and screen pages are said as ever, and the QUILMOR it
# hands over to speaks; after "2 for screen only" nothing at all is said.
# Usage: quilset_terminal_speech_e2e.sh QUILSET QUILMOR LISTENER_WORDING
set -euo pipefail
quilset=$(realpath "$1")
quilmor=$(realpath "$2")
export LISTENER_WORDING
LISTENER_WORDING=$(realpath "$3")
# shellcheck source=tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
# shellcheck source=tests/terminal_e2e_lib.sh
source "$e2e_dir/terminal_e2e_lib.sh"
# shellcheck source=tests/dispatcher_e2e_lib.sh
source "$e2e_dir/dispatcher_e2e_lib.sh"
trap 'stop_speech_server "$server" KILL; terminal_cleanup' EXIT
export XDG_CONFIG_HOME=$work/config
mkdir bin
cp "$quilset" "$quilmor" bin/

for voice in 1 2; do
  rm -f QUILMOR.DAT
  stop_speech_server "$server" KILL
  start_listening 0.05  # each message said for 0.05 s
  start_program bin/quilset
  wait_for_line "-anykey to continue-" "QUILSET's title page"
  press Return
  wait_for_line "2 for screen only" "the voice page"
  press "$voice"
  wait_for_line "3 is large" "the print-size page"
  if [ "$voice" = 1 ]; then
    # The first messages the server receives are the print-size page's.
    setup_say "Select Print Size:"
    setup_say "1 is small"
    setup_say "2 is medium"
    setup_say "3 is large"
    heard "the print-size page after voice output was chosen"
  fi
  press 2
  wait_for_line "2 is color" "the screen page"
  if [ "$voice" = 1 ]; then
    setup_say "Select Screen:"
    setup_say "1 is monochrome"
    setup_say "2 is color"
    heard "the screen page"  # before the answer, which would silence it
  fi
  press 2
  wait_for_line "-space bar to exit-" "QUILMOR's menu after the hand-over"
  if [ "$voice" = 1 ]; then
    say_main_menu
    heard "QUILMOR's menu"
  fi
  send_bytes $'\x03'  # Ctrl+C: at once, nothing more said
  wait_for_end
  heard_to_the_end "QUILSET answered with voice $voice, then QUILMOR"
done

finish "quilset --text heard through Speech Dispatcher"
