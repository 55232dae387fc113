#!/usr/bin/env bash
# QUILMOR heard through the listener's Speech Dispatcher: a real server started by the test in
# its folder (speech_server.sh), which the program finds in $XDG_RUNTIME_DIR. The menu arrives
# there in the listener wording, one message a line, at the listener's own rate, and the
# built-in driver never opens an audio device meanwhile; a key cuts what is said and queued;
# Ctrl+Up and Ctrl+Down change the rate the server receives and keep it in the preferences
# file; Ctrl+Left says the page again there; and when the server is killed under the program,
# the program goes on, speaks through the built-in driver (SDL's disk audio device) and ends
# normally.
# Usage: dispatcher_e2e.sh QUILMOR LISTENER_WORDING AUDIO_SPAN
set -euo pipefail
quilmor=$(realpath "$1")
LISTENER_WORDING=$(realpath "$2")
span_of=$(realpath "$3")
# shellcheck source=tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
# shellcheck source=tests/dispatcher_e2e_lib.sh
source "$e2e_dir/dispatcher_e2e_lib.sh"

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/audio.raw XDG_CONFIG_HOME=$work/config
rate_file=$work/config/quilmor/speech.conf


write_settings 2 2 1 0  # medium print, voice, colour
start_listening 0.3     # each message takes 0.3 s, so that a key can come while the page is said

# --- the menu, in the listener wording, at the listener's own rate --------------------------
start_at_menu "$quilmor"
awk '$1 != 0 { bad = 1 } END { exit bad }' "$server/capture" || fail "the menu did not come at the listener's own rate"
[ ! -e audio.raw ] || fail "the built-in driver opened an audio device while the server spoke"

# --- a key cuts what is said and everything queued -------------------------------------------
press 1                                # the first explanatory page: six lines and the foot
arrived "assume that about 30%"
press Return                           # the second page
arrived "you have a test report"
arrived "-anykey to continue-"
received_as "diagnosis." && fail "the rest of the first page was said after the key"

# --- the rate keys: the server receives the new rate, the file keeps it -----------------------
press ctrl+Up                          # 193 words a minute
arrived "faster"
faster=$(rate_of_last "faster")
[ "$faster" -gt 0 ] || fail "after Ctrl+Up the server received the rate $faster"
press ctrl+Down
arrived "slower"
press ctrl+Down                        # back to about 175, then below it
arrived "slower" 2
slower=$(rate_of_last "slower")
[ "$slower" -lt 0 ] || fail "after Ctrl+Down twice the server received the rate $slower"
kept=$(sed -n 's/^rate = //p' "$rate_file" 2>/dev/null)
if [ -z "$kept" ] || [ "$kept" -ge 175 ]; then fail "the rate kept is not below 175: $(cat "$rate_file" 2>&1)"; fi

# --- the page said again, at the new rate -----------------------------------------------------
press ctrl+Left
arrived "you have a test report" 2
again=$(rate_of_last "you have a test report")
[ "$again" -eq "$slower" ] || fail "the page was said again at the rate $again, not $slower"
arrived "-anykey to continue-" 2
[ ! -e audio.raw ] || fail "the built-in driver opened an audio device while the server spoke"

# --- the server killed under the program: the built-in driver speaks on ------------------------
stop_speech_server "$server" KILL
press Return                           # the third page
loud_speech() { [ "$(awk '{ print ($3 > 0) }' < <("$span_of" audio.raw 22050))" = 1 ]; }
wait_until loud_speech || give_up "the built-in driver did not speak after the server was killed"
kill -0 "$pid" 2>/dev/null || give_up "the program ended when the server was killed"
# Through the remaining pages to the menu, and the end.
press Return Return Return Return Return   # pages four to eight
press space                            # the last page's way back to the menu
press space                            # the menu's end: the credits, then the end
wait_for_end
[ "$status" -eq 0 ] || fail "the program ended with exit code $status after the server was killed"

finish "QUILMOR through Speech Dispatcher end-to-end"
