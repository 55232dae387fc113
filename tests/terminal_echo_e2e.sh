#!/usr/bin/env bash
# The terminal edition's typed echo through a real Speech Dispatcher server, as in the window:
# a character typed at a prompt is said as it is typed; with "echo = none" in speech.conf
# nothing is said of it: once the terminal shows it typed, a marker sent to the server by
# another client arrives right after the prompt.
# Usage: terminal_echo_e2e.sh QUILMOR LISTENER_WORDING
set -euo pipefail
quilmor=$(realpath "$1")
LISTENER_WORDING=$(realpath "$2")
# shellcheck source=tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
# shellcheck source=tests/dispatcher_e2e_lib.sh
source "$e2e_dir/dispatcher_e2e_lib.sh"
# shellcheck source=tests/terminal_e2e_lib.sh
source "$e2e_dir/terminal_e2e_lib.sh"
# shellcheck disable=SC2154  # server belongs to dispatcher_e2e_lib.sh
trap 'stop_speech_server "$server" KILL; terminal_cleanup' EXIT
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/audio.raw XDG_CONFIG_HOME=$work/config
mkdir -p config/quilmor

# QUILMOR's menu heard, then the trials prompt.
at_trials_prompt() {
  start_program "$quilmor"
  say_main_menu
  heard "the main menu"
  press at
  say "Enter number of trials"
  say "and press return."
  heard "the trials prompt"
}

write_settings 2 2 1 0
start_listening 0.05
at_trials_prompt
press 1
printf '1\r\n' >>expected
heard "the 1 said as it is typed"
kill -KILL "$pid"
wait_for_end

printf 'echo = none\n' >config/quilmor/speech.conf
: >"$server/capture"
: >expected
at_trials_prompt
press 1
wait_for_line "?1" "the 1 typed with echo = none"
timeout "$quil_watchdog" spd-say -- "marker" || give_up "cannot send the marker to the server"
printf 'marker\r\n' >>expected
heard "the marker right after the prompt, with echo = none"
[ ! -s err ] || fail "echo = none was told of: $(cat err)"

finish "terminal typed echo end-to-end"
