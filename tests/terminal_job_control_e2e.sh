#!/usr/bin/env bash
# Ctrl+Z in the terminal edition, under an interactive shell's job control in tmux: QUILMOR
# stops with the terminal's settings as the shell had them, `fg` brings it back with its keys
# raw and its page written again, on the menu and in the middle of a typed answer.
# Usage: terminal_job_control_e2e.sh QUILMOR
set -euo pipefail
quilmor=$(realpath "$1")
# shellcheck source=tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
# shellcheck source=tests/terminal_e2e_lib.sh
source "$e2e_dir/terminal_e2e_lib.sh"

write_settings 2 2 0 0
# A POSIX shell with job control that reads its lines in the terminal's own (cooked) mode.
t new-session -d -s "$pane" -x 80 -y 25 -c "$work" env -i PATH="$PATH" HOME="$work" TERM=screen PS1='$ ' sh -i ||
  give_up "cannot start the shell in tmux"
shell=$(t display-message -p -t "$pane" '#{pane_pid}')
send_bytes $'stty -a >stty.shell\r'
wait_until test -s stty.shell || give_up "the shell did not run stty"

count_of() { pane_text | grep -cxF -- "$1" || true; }
shown_at_least() { [ "$(count_of "$1")" -ge "$2" ]; }  # LINE COUNT
stopped() { grep -q '^State:.*T' "/proc/$pid/status"; }
running() { [ -n "$pid" ] && ! stopped; }
shell_settings() { pane_stty | cmp -s stty.shell -; }
raw_again() { grep -qw -- -icanon <<<"$(pane_stty)"; }
# Ctrl+Z: the program stops, and the terminal is the shell's again while it is stopped.
suspend_checks() {  # WHAT
  send_bytes $'\x1a'
  wait_until stopped || give_up "$1: Ctrl+Z did not stop QUILMOR"
  wait_until shell_settings || {
    diff stty.shell <(pane_stty) | sed 's/^/  /' || true
    fail "$1: the terminal's settings are not the shell's while QUILMOR is stopped"
  }
}
# fg: the program runs again, raw, and its page is written again below the shell's lines.
resume_checks() {  # WHAT LINE COUNT
  send_bytes $'fg\r'
  wait_until running || give_up "$1: fg did not continue QUILMOR"
  wait_until raw_again || fail "$1: the keys are not raw after fg"
  settings_raw "$1, after fg"
  wait_until shown_at_least "$2" "$3" ||
    fail "$1: the page was not written again after fg ($(count_of "$2") times \"$2\")"
}

send_bytes "'$quilmor' --text 2>err"$'\r'
wait_for_line "-space bar to exit-" "the menu"
pid=$(ps -o pid= --ppid "$shell" | tr -d ' ' | head -n 1)
[ -n "$pid" ] || give_up "no QUILMOR under the shell"
settings_raw "the menu"
suspend_checks "on the menu"
resume_checks "on the menu" "-space bar to exit-" 2
[ "$(count_of "CLINICAL INFERENCE")" -eq 2 ] || fail "the menu's first line is not written again"

# In the middle of an answer: the prompt and what was typed are written again, and typing goes on.
send_bytes '#'
wait_for_line "?" "the top row's prompt"
send_bytes '10 2'
wait_for_line "?10 2" "the answer as typed"
suspend_checks "at a prompt"
resume_checks "at a prompt" "?10 2" 2
send_bytes $'0\r'
wait_for_line "?10 20" "the answer typed on after fg"
send_bytes $'\x03'
ended() { ! kill -0 "$pid" 2>/dev/null; }
wait_until ended || give_up "Ctrl+C after the stops did not end QUILMOR"
send_bytes $'echo "status $?"\r'
wait_for_line "status 0" "the exit code after Ctrl+C"
send_bytes $'stty -a >stty.end\r'
wait_until test -s stty.end || give_up "the shell did not run stty at the end"
cmp -s stty.shell stty.end || fail "the terminal's settings did not come back at the end"
pid=
[ ! -s err ] || fail "QUILMOR wrote on standard error: $(cat err)"

finish "Ctrl+Z and fg in the terminal"
