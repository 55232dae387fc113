#!/usr/bin/env bash
# The answer being typed, heard: through a real Speech Dispatcher server, each character typed
# at a prompt arrives as it is typed, between the prompt and the program's echo, in order;
# Backspace says the character it removed; a letter is said by its name. With "echo = none"
# in speech.conf, or with the program's voice off, nothing is said of a key typed: once the
# window shows it typed, a marker sent to the server by another client arrives right after the
# prompt (or first of all).
# Usage: typed_echo_e2e.sh QUILMOR LISTENER_WORDING PROMPT_PAGE_PNG
set -euo pipefail
quilmor=$(realpath "$1")
LISTENER_WORDING=$(realpath "$2")
prompt_page_png=$(realpath "$3")
# shellcheck source=tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
# shellcheck source=tests/dispatcher_e2e_lib.sh
source "$e2e_dir/dispatcher_e2e_lib.sh"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/audio.raw XDG_CONFIG_HOME=$work/config
mkdir -p config/quilmor

# One key at a prompt, and what is then heard.
key_heard() {  # KEY WORDS
  press "$1"
  printf '%s\r\n' "$2" >>expected
  heard "the key $1"
}
trials_prompt() {
  press at
  say "Enter number of trials"
  say "and press return."
  heard "the trials prompt"
}

write_settings 2 2 1 0
start_listening 0.05
start_at_menu "$quilmor"
trials_prompt
key_heard 1 1
key_heard 2 2
key_heard BackSpace 2      # the character removed
key_heard period point
key_heard BackSpace point
key_heard e E              # a letter by its name
key_heard BackSpace E
key_heard 0 0
press Return
say " 10"
stop
say "Enter number"
say "of successes"
say "and press return."
heard "the echo after Return, then the next prompt"
kill_program QUILMOR

printf 'echo = none\n' >config/quilmor/speech.conf
: >"$server/capture"
: >expected
"$prompt_page_png" 2 2 "@1" one.png || give_up "cannot draw the page with 1 typed"
"$prompt_page_png" 2 2 "@" trials.png || give_up "cannot draw the trials prompt"
start_at_menu "$quilmor"
trials_prompt
x type -- 1
wait_until shows_page one.png || fail "the window did not show the 1 typed ($differing pixels differ)"
timeout "$quil_watchdog" spd-say -- "marker" || give_up "cannot send the marker to the server"
printf 'marker\r\n' >>expected
heard "the marker after the key typed with echo = none"
[ ! -s err ] || fail "echo = none was told of: $(cat err)"
kill_program QUILMOR

# With the program's voice off nothing is said of the typing either.
rm config/quilmor/speech.conf
: >"$server/capture"
: >expected
write_settings 2 2 0 0
start_program "$quilmor"
find_window QUILMOR
press at
wait_until shows_page trials.png || fail "the trials prompt was not shown ($differing pixels differ)"
x type -- 1
wait_until shows_page one.png || fail "the window did not show the 1 typed with voice off ($differing pixels differ)"
timeout "$quil_watchdog" spd-say -- "marker" || give_up "cannot send the marker to the server"
printf 'marker\r\n' >>expected
heard "the marker after the key typed with voice off"

finish "typed echo end-to-end"
