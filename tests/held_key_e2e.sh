#!/usr/bin/env bash
# A key held across the hand-over: QUILSET's last answer held down 1.5 s (the X server
# repeating it) before it comes up. The key answers QUILSET alone; QUILMOR's menu waits for a
# key of its own, and the next key pressed anew reaches it. In an X server of its own.
# Usage: held_key_e2e.sh QUILSET QUILMOR
set -euo pipefail
quilset=$(realpath "$1")
quilmor=$(realpath "$2")
# shellcheck source=tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
mkdir bin
cp "$quilset" bin/quilset
cp "$quilmor" bin/quilmor

start_listening  # a FIFO VX: every utterance of both programs, in order
start_program bin/quilset
find_window QUILSET
press Return
press 1  # voice output
press 2  # medium print
x keydown 2
sleep 1.5  # the scenario: the key held this long, repeating
x keyup 2
wait_until window_shown QUILMOR || give_up "QUILSET did not hand over to QUILMOR"
find_window QUILMOR
wait_until grep -q "^-space bar to exit-" transcript || give_up "QUILMOR's menu was not spoken"
press 3
wait_until grep -q "^\.\?chi square is useful" transcript || {
  sed 's/^/  /' transcript
  give_up "the key pressed anew after the hand-over did not reach QUILMOR's menu"
}
# Between the menu and the chi-square page nothing: no page of an analysis the held key chose.
after_menu=$(tr -d '\r' <transcript | awk '/^-space bar to exit-/ { menu = 1; next } menu && $0 != "." { print; exit }')
[[ $after_menu == *"chi square is useful"* ]] || {
  sed 's/^/  /' transcript
  fail "QUILMOR took the held key: after its menu came \"$after_menu\""
}
[ "$(grep -c '^-space bar to exit-' transcript)" -eq 1 ] || fail "QUILMOR's menu was spoken more than once"
kill_program QUILMOR

finish "a key held across the hand-over"
