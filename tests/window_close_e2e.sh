#!/usr/bin/env bash
# A window close is acted on wherever the program is: QUILMOR and QUILSET closed while the
# built-in voice speaks a line on an audio device so slow that the line could not be heard to
# its end in minutes, and QUILMOR closed with keys typed ahead that it has not reached yet,
# each end with exit code 0 within the end-to-end tests' wait for an end, the keys dropped: a
# close that waited for the speech would never end the program. Every wait is bounded.
# Usage: window_close_e2e.sh QUILMOR QUILSET X_CLOSE_WINDOW
set -euo pipefail
quilmor=$(realpath "$1")
quilset=$(realpath "$2")
closer=$(realpath "$3")
# shellcheck source=tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

# The built-in driver behind VX (no FIFO here), heard through a sound card that is a file and
# takes one buffer of sound (256 samples, about 12 ms of it) a second.
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null SDL_DISKAUDIODELAY=1000

# Starts the program, types the keys while it speaks, closes the window once its voice has
# opened the audio device, and checks that it ended with 0.
close_while_speaking() {  # WHAT PROGRAM TITLE SETTINGS [KEYS...]
  local what=$1 program=$2 title=$3 settings=$4
  shift 4
  rm -f QUILMOR.DAT
  # shellcheck disable=SC2086  # the settings are the words of one argument
  [ -z "$settings" ] || write_settings $settings
  start_program "$program"
  find_window "$title"
  [ $# -eq 0 ] || press "$@"
  wait_until grep -q "disk i/o audio driver" err || give_up "$what: the built-in voice did not start: $(cat err)"
  kill -0 "$pid" 2>/dev/null || give_up "$what: the program ended before the close"
  "$closer" "$wid" || give_up "$what: cannot ask the window to close"
  wait_for_end
  echo "$what: ended after the close, exit code $status"
  [ "$status" -eq 0 ] || fail "$what: exit code $status"
}

close_while_speaking "QUILMOR during the menu's speech" "$quilmor" QUILMOR "2 2 1 0"
close_while_speaking "QUILMOR with keys typed ahead" "$quilmor" QUILMOR "2 2 1 0" \
  1 Return Return Return Return Return Return Return Return
close_while_speaking "QUILSET during the print-size page's speech" "$quilset" QUILSET "" Return 1
[ ! -e QUILMOR.DAT ] || fail "QUILSET closed during its questions wrote QUILMOR.DAT"

finish "window close end-to-end"
