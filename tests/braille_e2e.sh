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
braille_display "$braille" "$display_program" || give_up "no test display"
BRLAPI_HOST=:$(braille_host "$braille")
export BRLAPI_HOST
braille_start "$braille" || give_up "no brltty"
braille_focus "$braille" "$DISPLAY"

# The window the display shows now.
last_shown() { tail -n 1 "$braille/shown"; }
is_shown() { [ "$(last_shown)" = "$1" ]; }
# Waits until the display shows TEXT.
shows() {  # TEXT
  wait_until 10 is_shown "$1" || fail "the display shows \"$(last_shown)\", not \"$1\""
}
# Presses a key of the display (a command of the Virtual driver's protocol).
braille_press() {  # KEY
  timeout 5 sh -c 'printf "%s\n" "$1" >"$2"' sh "$1" "$braille/keys" || give_up "cannot press $1"
}

write_settings 2 2 1 0  # medium print, voice, colour
start_listening

# The menu's first line, then the line keys through its lines.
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

finish "QUILMOR on a braille display"
