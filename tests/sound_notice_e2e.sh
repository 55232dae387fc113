#!/usr/bin/env bash
# No sound device in the terminal edition (no Speech Dispatcher either): the built-in voice's
# missing device is said once, on standard error (here the same terminal as the pages), only
# where voice output is on or was chosen, before the first page spoken and never between a
# page's lines; with screen only it is never said. In tmux, with no X server.
# Usage: sound_notice_e2e.sh QUILSET QUILMOR
set -euo pipefail
quilset=$(realpath "$1")
quilmor=$(realpath "$2")
# shellcheck source=tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
# shellcheck source=tests/terminal_e2e_lib.sh
source "$e2e_dir/terminal_e2e_lib.sh"

export SDL_AUDIODRIVER=none-such  # no sound device can be opened
export XDG_CONFIG_HOME=$work/config
notice="the built-in voice has no sound device"

# Runs the program with --text in a pane whose standard error is the terminal itself.
start_here() {  # PROGRAM
  t kill-session -t "$pane" 2>/dev/null || true
  t new-session -d -s "$pane" -x 80 -y 25 -c "$work" sh -c "'$1' --text; echo \"status \$?\"; exec sleep 600" ||
    give_up "cannot start tmux"
}
notices() { pane_text | grep -c "^$notice" || true; }
# The line before the notice is empty or none, the one after it empty, then LINE.
notice_before() {  # LINE
  pane_text | awk -v notice="$notice" -v line="$1" '
    index($0, notice) == 1 { at = NR; ok = (NR == 1 || previous == "") }
    { text[NR] = $0; previous = $0 }
    END { exit !(at && ok && text[at + 1] == "" && text[at + 2] == line) }'
}
show_pane() { pane_text | sed 's/^/  /'; }

# QUILMOR with voice on: the notice before the menu, once, however many pages are spoken.
write_settings 2 2 1 0
start_here "$quilmor"
wait_for_line "-space bar to exit-" "the menu"
press 1
wait_for_line "-anykey to continue-" "the first Bayes page"
press space
wait_for_line "Select:" "the menu again"
[ "$(notices)" -eq 1 ] || { show_pane; fail "voice on: the notice was written $(notices) times, not once"; }
notice_before "CLINICAL INFERENCE" || { show_pane; fail "voice on: the notice does not stand before the first page"; }
send_bytes $'\x03'
wait_for_line "status 0" "Ctrl+C"

# Screen only: never.
write_settings 2 2 0 0
start_here "$quilmor"
wait_for_line "-space bar to exit-" "the menu"
press 1
wait_for_line "-anykey to continue-" "the first Bayes page"
send_bytes $'\x03'
wait_for_line "status 0" "Ctrl+C"
[ "$(notices)" -eq 0 ] || { show_pane; fail "screen only: the notice was written"; }

# QUILSET: nothing before the voice answer; with voice chosen, once, before QUILMOR's menu.
cp "$quilset" "$quilmor" .
for voice in 2 1; do
  rm -f QUILMOR.DAT
  start_here ./quilset
  wait_for_line "-anykey to continue-" "QUILSET's title page"
  press Return
  wait_for_line "2 for screen only" "the voice page"
  press "$voice"
  wait_for_line "3 is large" "the print-size page"
  press 2
  wait_for_line "2 is color" "the screen page"
  press 2
  wait_for_line "-space bar to exit-" "QUILMOR's menu after the hand-over"
  send_bytes $'\x03'
  wait_for_line "status 0" "Ctrl+C"
  if [ "$voice" = 1 ]; then
    [ "$(notices)" -eq 1 ] || { show_pane; fail "voice chosen: the notice was written $(notices) times, not once"; }
    notice_before "CLINICAL INFERENCE" || { show_pane; fail "voice chosen: the notice does not stand before QUILMOR's menu"; }
  else
    [ "$(notices)" -eq 0 ] || { show_pane; fail "screen only chosen: the notice was written"; }
  fi
done

finish "the sound device's absence in the terminal"
