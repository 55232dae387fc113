#!/usr/bin/env bash
# A window close is acted on at once wherever the program is: QUILMOR and QUILSET closed while
# the built-in voice speaks a line (SDL's disk audio driver plays it in real time), and QUILMOR
# closed with keys typed ahead that it has not reached yet, each end with exit code 0 well
# within a generous bound, the keys dropped. Every wait is bounded.
# Usage: window_close_e2e.sh QUILMOR QUILSET X_CLOSE_WINDOW
set -euo pipefail
quilmor=$(realpath "$1")
quilset=$(realpath "$2")
closer=$(realpath "$3")
# shellcheck source=tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

# The built-in driver behind VX (no FIFO here), heard through a sound card that is a file.
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null
bound_ms=3000  # the aim is 100 ms; a line heard to its end takes seconds

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Starts the program, types the keys while it speaks, closes the window a moment later and
# checks that it ended with 0 within the bound.
close_while_speaking() {  # WHAT PROGRAM TITLE SETTINGS [KEYS...]
  local what=$1 program=$2 title=$3 settings=$4 t0 elapsed
  shift 4
  rm -f QUILMOR.DAT
  # shellcheck disable=SC2086  # the settings are the words of one argument
  [ -z "$settings" ] || write_settings $settings
  start_program "$program"
  find_window "$title"
  [ $# -eq 0 ] || press "$@"
  sleep 1  # well inside the speech of the page: its lines take seconds to be heard
  grep -q "disk i/o audio driver" err || give_up "$what: the built-in voice did not start: $(cat err)"
  kill -0 "$pid" 2>/dev/null || give_up "$what: the program ended before the close"
  t0=$(now_ms)
  "$closer" "$wid" || give_up "$what: cannot ask the window to close"
  wait_for_end
  elapsed=$(($(now_ms) - t0))
  echo "$what: ended $elapsed ms after the close, exit code $status"
  [ "$status" -eq 0 ] || fail "$what: exit code $status"
  [ "$elapsed" -le "$bound_ms" ] || fail "$what: ended only $elapsed ms after the close"
}

close_while_speaking "QUILMOR during the menu's speech" "$quilmor" QUILMOR "2 2 1 0"
close_while_speaking "QUILMOR with keys typed ahead" "$quilmor" QUILMOR "2 2 1 0" \
  1 Return Return Return Return Return Return Return Return
close_while_speaking "QUILSET during the print-size page's speech" "$quilset" QUILSET "" Return 1
[ ! -e QUILMOR.DAT ] || fail "QUILSET closed during its questions wrote QUILMOR.DAT"

finish "window close end-to-end"
