#!/usr/bin/env bash
# The window or the X server taken away under QUILMOR ends it with exit code 0 and no error
# text: its window destroyed by another client (xdotool windowclose), its connection killed
# (xdotool windowkill), and the X server itself ended (a server of the test's own).
# Usage: window_gone_e2e.sh QUILMOR
set -euo pipefail
quilmor=$(realpath "$1")
# shellcheck source=tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

write_settings 2 2 1 0  # medium print, voice, colour
start_listening

# No text that looks like a crash or Xlib's errors (ALSA's complaints of a machine without a
# sound card aside).
quiet_end() {  # WHAT
  if grep -v '^ALSA lib' err | grep -qiE "X Error|X server|fatal|XIO|failed request|abort|segmentation|core dumped"; then
    fail "$1: the program said: $(cat err)"
  fi
  [ "$status" -eq 0 ] || fail "$1: exit code $status"
}

for how in windowclose windowkill; do
  start_at_menu "$quilmor"
  x "$how" "$wid" 2>/dev/null || give_up "xdotool $how failed"
  wait_for_end
  quiet_end "xdotool $how"
done

# A server of our own, ended under the program waiting at its menu.
server=
exec 3>display
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 2>/dev/null &
server=$!
exec 3>&-
wait_until test -s display || give_up "the test's own X server did not start"
saved_display=$DISPLAY
DISPLAY=:$(cat display)
export DISPLAY
start_at_menu "$quilmor"
kill "$server"
wait "$server" 2>/dev/null || true
wait_for_end
quiet_end "the X server ended"
export DISPLAY=$saved_display

finish "window gone end-to-end"
