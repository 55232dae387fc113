#!/usr/bin/env bash
# The terminal edition as a user meets it in a terminal of 80 by 25 (tmux), with no X server:
# QUILSET's questions answered and the hand-over to QUILMOR with --text, its menu's lines;
# the pages exactly the test backend's for the same keys; the keys read raw while it runs and
# the terminal's settings back after the end, Ctrl+C, SIGTERM, SIGHUP and a crash; a lost
# terminal ends it; a stream of random bytes and escape sequences; the terminal resized
# while the pages are written.
# Usage: terminal_e2e.sh QUILSET QUILMOR EXPECTED_TEXT
set -euo pipefail
quilset=$(realpath "$1")
quilmor=$(realpath "$2")
QUIL_EXPECTED_TEXT=$(realpath "$3")
# shellcheck source=tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
# shellcheck source=tests/terminal_e2e_lib.sh
source "$e2e_dir/terminal_e2e_lib.sh"

menu_lines=("CLINICAL INFERENCE" "Select:" "1 Bayesian Inference" "2 Binomial Expansion" "3 Chi Square"
  "-space bar to exit-")

# --- QUILSET's questions, the hand-over, the menu -------------------------------------------
start_listening
start_program "$quilset"
wait_for_line "-anykey to continue-" "QUILSET's title page"
settings_raw "QUILSET"
# The terminal is read by the user's own screen reader: nothing is said before the voice
# answer, so the first utterances heard are the print-size page's.
press Return
wait_for_line "2 for screen only" "the voice page"
press 1
wait_for_line "3 is large" "the print-size page"
setup_say "Select Print Size:"
setup_say "1 is small"
setup_say "2 is medium"
setup_say "3 is large"
setup_stop
heard "the print-size page"
press 2
wait_for_line "2 is color" "the screen page"
setup_say "Select Screen:"
setup_say "1 is monochrome"
setup_say "2 is color"
setup_stop
heard "the screen page"
quilset_pid=$pid
press 2
for line in "${menu_lines[@]}"; do wait_for_line "$line" "QUILMOR's menu after the hand-over"; done
[ "$(cat "/proc/$quilset_pid/comm" 2>/dev/null)" = quilmor ] || fail "QUILSET's process did not become QUILMOR"
tr '\0' ' ' <"/proc/$quilset_pid/cmdline" | grep -qx 'quilmor --text ' ||
  fail "QUILMOR was not started with --text: $(tr '\0' ' ' <"/proc/$quilset_pid/cmdline")"
cmp -s QUILMOR.DAT <(printf ' 2             2 \r\n 1             0 \r\n') || fail "QUILMOR.DAT holds $(cat -A QUILMOR.DAT)"
settings_raw "QUILMOR after the hand-over"
say_main_menu
heard "QUILMOR's menu after the hand-over"
cursor_ends_line "-space bar to exit-" ||
  fail "the cursor is at $(t display-message -p -t "$pane" '#{cursor_x},#{cursor_y}'), not at the end of the menu's last line"
press space
wait_for_end
[ "$status" -eq 0 ] || fail "the space bar ended QUILMOR with exit code $status"
"$QUIL_EXPECTED_TEXT" quilset "$sent" >expected.text
pane_is expected.text "QUILSET, then QUILMOR"
settings_restored "the end"

# --- the ways out: the terminal's settings come back on each ---------------------------------
write_settings 2 2 0 0  # medium print, screen only
# Ctrl+C at the menu and at a prompt, as the space bar: exit code 0.
for keys in $'\x03' $'#10\x03'; do
  start_program "$quilmor"
  wait_for_line "-space bar to exit-" "the menu"
  send_bytes "$keys"
  wait_for_end
  [ "$status" -eq 0 ] || fail "Ctrl+C ($(printf '%s' "$keys" | cat -A)) ended QUILMOR with exit code $status"
  settings_restored "Ctrl+C"
done
# Signals: SIGTERM and SIGHUP end it at once with exit code 0, as they do the window; a crash
# ends it as the signal does (the code as the shell reports it).
for case in TERM:0 HUP:0 SEGV:139 ABRT:134; do
  signal=${case%:*}
  start_program "$quilmor"
  wait_for_line "-space bar to exit-" "the menu"
  settings_raw "before SIG$signal"
  kill "-$signal" "$pid"
  wait_for_end
  [ "$status" -eq "${case#*:}" ] || fail "SIG$signal ended QUILMOR with exit code $status"
  settings_restored "SIG$signal"
done

# Stopped by SIGTSTP, the terminal is itself; continued, the keys are raw again and reach it.
start_program "$quilmor"
wait_for_line "-space bar to exit-" "the menu"
kill -TSTP "$pid"
stopped() { grep -q '^State:.*T' "/proc/$pid/status"; }
wait_until stopped || fail "SIGTSTP did not stop QUILMOR"
cmp -s stty.before <(pane_stty) || fail "the terminal's settings did not come back while QUILMOR was stopped"
kill -CONT "$pid"
wait_until eval '! stopped' || fail "SIGCONT did not continue QUILMOR"
raw_again() { grep -qw -- -icanon <<<"$(pane_stty)"; }
wait_until raw_again || fail "the keys were not raw again after SIGCONT"
settings_raw "after SIGCONT"
send_bytes 1
wait_for_line "-anykey to continue-" "the first Bayes page after SIGCONT"
send_bytes $'\x03'
wait_for_end
settings_restored "after a stop"

# A lost terminal: the pane closed under the program ends it.
start_program "$quilmor"
wait_for_line "-space bar to exit-" "the menu"
lost=$pid
pid=
t kill-session -t "$pane"
gone() { ! kill -0 "$lost" 2>/dev/null; }
wait_until gone || fail "QUILMOR went on when its terminal was lost"

# --- hostile keys and a terminal resized ----------------------------------------------------
# Random bytes with escape sequences, whole and broken, among them; Ctrl+C and Ctrl+Z left out, so that
# the stream runs on to its end. The program keeps to plain text and ends at Ctrl+C.
start_program "$quilmor"
wait_for_line "-space bar to exit-" "the menu"
sequences=($'\e[A' $'\e[1;5D' $'\e[15~' $'\eOP' $'\e[' $'\e[[A' $'\e' $'\e[99999999;9999999Z' $'\e\e[' $'\r\n' $'\x7f')
for ((i = 0; i < 40; ++i)); do
  send_bytes "$(head -c 24 /dev/urandom | tr -d '\000\003\032 ')${sequences[RANDOM % ${#sequences[@]}]}"
done
kill -0 "$pid" 2>/dev/null || [ -s status ] || fail "QUILMOR ended under random keys"
send_bytes $'\x03'
wait_for_end
[ "$status" -eq 0 ] || fail "random keys then Ctrl+C ended QUILMOR with exit code $status"
settings_restored "random keys"
if LC_ALL=C pane_text | LC_ALL=C grep -q $'\e'; then fail "an escape sequence reached the terminal"; fi

# The chi-square session typed ahead while the terminal is resized again and again: what the
# program writes (tmux pipe-pane) is exactly the pages for those keys.
QUIL_HOLD=1 start_program "$quilmor"
t pipe-pane -t "$pane" -o "cat >>$work/written"
QUIL_HOLD=1 release_program
wait_for_line "-space bar to exit-" "the menu"
( for size in 40x10 120x40 20x5 80x25 33x7 80x25; do
    t resize-window -t "$pane" -x "${size%x*}" -y "${size#*x}" || true
    sleep 0.05
  done ) &
resizer=$!
send_bytes $'#10 20\r30 40\r\r2 '
wait $resizer
wait_for_end
[ "$status" -eq 0 ] || fail "the resized session ended with exit code $status"
"$QUIL_EXPECTED_TEXT" quilmor 2 2 0 0 "$sent" >expected.text
wait_until cmp -s <(tr -d '\r' <written) expected.text ||
  { diff expected.text <(tr -d '\r' <written) | head -n 20 || true; fail "the pages written while resizing are not the expected ones"; }
settings_restored "the resized session"

finish "terminal edition end-to-end"
