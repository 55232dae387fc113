#!/usr/bin/env bash
# Keys typed ahead, heard through a real Speech Dispatcher server whose every message takes
# 0.7 s to say: a key pressed 0.1, 0.3 or 0.5 s after the Return that ends an answer
# silences the answer's echo being said, never the next prompt, which begins after it and is
# heard whole, line by line. In the window (xdotool) or in the
# terminal (tmux).
# Usage: typeahead_e2e.sh window|terminal QUILMOR LISTENER_WORDING
set -euo pipefail
edition=$1
quilmor=$(realpath "$2")
export LISTENER_WORDING
LISTENER_WORDING=$(realpath "$3")
# shellcheck source=tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
if [ "$edition" = terminal ]; then
  # shellcheck source=tests/terminal_e2e_lib.sh
  source "$e2e_dir/terminal_e2e_lib.sh"
  type_text() { send_bytes "$1"; }
else
  type_text() { x type -- "$1"; }
fi
# shellcheck source=tests/dispatcher_e2e_lib.sh
source "$e2e_dir/dispatcher_e2e_lib.sh"
if [ "$edition" = terminal ]; then trap 'stop_speech_server "$server" KILL; terminal_cleanup' EXIT; fi

export XDG_CONFIG_HOME=$work/config
mkdir -p config/quilmor
echo "echo = none" >config/quilmor/speech.conf  # the prompts' lines alone, no typed characters
write_settings 2 2 1 0  # voice on
start_listening 0.7     # each message is said for 0.7 s: the echo is still said at 0.5 s

# The messages received from line FROM on, one text a line.
texts_from() { received_texts | tail -n +"$1"; }
# The prompt's lines, in listener wording, as they reach the server.
wording_of() { printf '%s  \r\n' "$@" | tr '[:upper:]' '[:lower:]' | "$LISTENER_WORDING"; }
# The next prompt's lines have all arrived, in order, from line FROM on.
prompt_heard() {  # FROM LINES...
  local from=$1
  shift
  diff <(texts_from "$from" | grep -xF -f <(wording_of "$@")) <(wording_of "$@") >/dev/null
}

start_program "$quilmor"
find_window QUILMOR
arrived "-space bar to exit-"
type_text '!'
arrived "then press return."

# Answer, Return, the scenario's offset, the next answer's first key; then the next prompt.
answers=("anxiety" ".3" "PHQ-9" ".7")
firsts=("." "P" "." "")
offsets=(0.1 0.3 0.5)
prompts=(
  "Enter initial probability|as decimal fraction|and press return."
  "Enter diagnostic sign|(test, symptom, etc.)|and press return."
  "Enter sign probability if|anxiety is the|condition and|press return."
)
typed=
for i in 0 1 2; do
  from=$(($(received_texts | wc -l) + 1))
  type_text "${answers[i]#"$typed"}"
  type_text $'\r'
  sleep "${offsets[i]}"  # the scenario: a key this long after Return
  type_text "${firsts[i]}"
  typed=${firsts[i]}
  IFS='|' read -r -a lines <<<"${prompts[i]}"
  if ! wait_until prompt_heard "$from" "${lines[@]}"; then
    echo "received by the output module:"
    sed 's/^/  /' "$server/capture"
    fail "a key ${offsets[i]} s after Return cut the next prompt (\"${lines[0]}\")"
  fi
done

# The program ended and waited for before the folder is removed.
if [ "$edition" = terminal ]; then
  send_bytes $'\x03'
  wait_for_end
else
  kill_program QUILMOR
fi

finish "keys typed ahead in the $edition"
