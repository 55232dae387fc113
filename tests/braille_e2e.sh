#!/usr/bin/env bash
# QUILMOR on a braille display, as a braille reader meets it on a desktop: a real brltty
# (braille_server.sh) with its Virtual driver on the test display (braille_display.cpp), its API
# on a private host, and xbrlapi telling it which X window has the focus. The menu's first
# line, then the line keys through the page; a new page after key 3, and the display's Return
# turning the page; a typed answer at a prompt; brltty killed mid-session, then started again.
# Speech goes to a FIFO VX, whose utterances tell when the program has gone on.
# Usage: braille_e2e.sh QUILMOR BRAILLE_DISPLAY
set -euo pipefail
quilmor=$(realpath "$1")
display_program=$(realpath "$2")
# shellcheck source=tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
# shellcheck source=tests/braille_server.sh
source "$e2e_dir/braille_server.sh"

braille=$work/braille
trap 'braille_end "$braille"; e2e_cleanup' EXIT
unset WINDOWPATH XDG_VTNR
# brltty logs how it routes the API's clients and keys, for the account of a failed check.
export QUIL_BRLTTY_LOG=${QUIL_BRLTTY_LOG-1}
braille_display "$braille" "$display_program" || give_up "no test display"
BRLAPI_HOST=:$(braille_host "$braille")
export BRLAPI_HOST
braille_start "$braille" || give_up "no brltty"
braille_focus "$braille" "$DISPLAY"
export XDG_CONFIG_HOME=$work/config

# The window the display shows now.
last_shown() { tail -n 1 "$braille/shown"; }
is_shown() { [ "$(last_shown)" = "$1" ]; }
# What brltty did with the API's clients and the display's keys, and what the display got last:
# the checks after a window that never came all fail the same way, so the first one ends the
# test with this account instead of each waiting out the watchdog.
braille_account() {
  echo "brltty's API server, last:"
  grep -e "server:" -e "Command received" "$braille/brltty.log" | grep -v -e "core task" -e "range" | tail -n 40 | sed 's/^/  /'
  echo "the display got, last:"
  tail -n 8 "$braille/received" | sed 's/^/  /'
  sed 's/^/  xbrlapi: /' "$braille/xbrlapi.log"
}
# Waits until the display shows TEXT.
shows() {  # TEXT
  wait_until is_shown "$1" && return
  fail "the display shows \"$(last_shown)\", not \"$1\""
  braille_account
  exit 1
}
# Presses a key of the display (a command of the Virtual driver's protocol).
braille_press() {  # KEY
  # shellcheck disable=SC2016  # the key and the FIFO are the inner shell's arguments
  timeout "$quil_watchdog" sh -c 'printf "%s\n" "$1" >"$2"' sh "$1" "$braille/keys" || give_up "cannot press $1"
}

# Ends the program under test.
end_program() {
  kill -TERM "$pid"
  wait_for_end
}
# A fresh reader of VX and transcript for the next run of the program.
new_transcript() {
  kill "$reader"
  wait "$reader" 2>/dev/null || true
  rm -f VX transcript
  start_listening
}

write_settings 2 2 1 0  # medium print, voice, colour
start_listening

# The menu's first line, then the line keys through its lines; the moving keys never reach
# the program, which is still at the menu for key 3 after them.
start_at_menu "$quilmor"
shows "CLINICAL INFERENCE"
braille_press LnDn
shows "Select:"
braille_press LnDn
shows "1 Bayesian Inference"
braille_press LnDn
shows "2 Binomial Expansion"
braille_press LnUp
shows "1 Bayesian Inference"
braille_press FWinRt
shows "2 Binomial Expansion"

# Key 3: the chi square explanation's first page, its first line on the display; the
# display's Return turns the page.
chi_square_first_page() {
  say "Chi square is useful"
  say "in analysis when traits"
  say "or other variables can"
  say "be classified into"
  say "independent categories"
  say "by the clinician."
  say "-anykey to continue-"
  stop
}
# Its second page.
chi_square_second_page() {
  say "For example, an adult"
  say "group could be compared"
  say "to an adolescent group"
  say "in regard to beliefs"
  say "about the value of"
  say "family counseling."
  stop
  say "-anykey to continue-"
  stop
}
press 3
chi_square_first_page
heard "the chi square explanation's first page"
shows "Chi square is useful"
braille_press LnDn
shows "in analysis when traits"
braille_press KEY_ENTER
chi_square_second_page
heard "the page after the display's Return"
shows "For example, an adult"
end_program

# A prompt: its last line, then the answer as it is typed, on the keyboard and on the
# display's typing keys; the line keys still reach the prompt's other lines; the display's
# Return ends the answer.
new_transcript
start_at_menu "$quilmor"
press exclam
say "Enter name of condition"
say "then press return."
heard "the condition prompt"
shows "then press return."
braille_press LnUp
shows "Enter name of condition"
x type -- "anx"
shows "then press return. anx"
braille_press "PassChar 0x69"  # i
braille_press "PassChar 0x65"  # e
shows "then press return. anxie"
braille_press KEY_BACKSPACE
shows "then press return. anxi"
braille_press KEY_ENTER
say "anxi"
stop
say "Enter initial probability"
say "as decimal fraction"
say "and press return."
heard "the next prompt after the display's Return"
shows "and press return."

# brltty killed mid-session: the program goes on speaking and taking keys. Started again,
# now with a display of 16 cells, the next page is shown on it, and the panning keys show
# the rest of a line longer than that.
braille_stop "$braille" KILL
braille_stop_pid "$braille/xbrlapi.pid"
type_line ".3"
say " .3"
stop
say "Enter diagnostic sign"
say "(test, symptom, etc.)"
say "and press return."
heard "the prompt after brltty was killed"
echo 16 >"$braille/cells"
braille_start "$braille" || give_up "brltty did not start again"
braille_focus "$braille" "$DISPLAY"
type_line "MMPI score"
say "MMPI score"
stop
say "Enter sign probability if"
say "anxi is the"
say "condition and"
say "press return."
heard "the prompt after brltty started again"
shows "press return."
braille_press LnUp
shows "condition and"
braille_press Top
shows "Enter sign proba"
braille_press FWinRt
shows "bility if"
braille_press FWinLt
shows "Enter sign proba"
end_program

# A server that takes connections and never answers: the pages and keys go on as ever.
braille_stop "$braille"
braille_stop_pid "$braille/xbrlapi.pid"
braille_mute "$braille" "$display_program" || give_up "no server that never answers"
new_transcript
start_at_menu "$quilmor"
press 3
chi_square_first_page
heard "the chi square explanation with a server that never answers"
press Return
chi_square_second_page
heard "the page after it with a server that never answers"
end_program
braille_stop_pid "$braille/mute.pid" KILL

# No server at all: the same.
new_transcript
BRLAPI_HOST=:9999 start_at_menu "$quilmor"
press 3
chi_square_first_page
heard "the chi square explanation with no server"
end_program

# braille = off: the display is never taken. By the time the page after the explanation's
# first page is heard, that page would have been shown.
rm -f "$braille/cells"
braille_start "$braille" || give_up "brltty did not start for braille = off"
braille_focus "$braille" "$DISPLAY"
mkdir -p "$XDG_CONFIG_HOME/quilmor"
echo "braille = off" >"$XDG_CONFIG_HOME/quilmor/display.conf"
shown_before=$(wc -l <"$braille/shown")
new_transcript
start_at_menu "$quilmor"
press 3
chi_square_first_page
heard "the chi square explanation with braille off"
press Return
chi_square_second_page
heard "the page after it with braille off"
if tail -n +"$((shown_before + 1))" "$braille/shown" | grep -q -e "CLINICAL" -e "Chi square"; then
  fail "with braille = off the display showed the program's pages"
fi
end_program

finish "QUILMOR on a braille display"
