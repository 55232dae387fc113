# shellcheck shell=bash
# End-to-end tests that hear the program through a real Speech Dispatcher server instead of a
# FIFO VX. Sourced after e2e_lib.sh; the tests' helpers keep their names: `start_listening`
# starts the server (tests/speech_server.sh) in the test's folder, for the program to find in
# its runtime folder, and `heard`, `spoke` and `heard_to_the_end` compare the messages its
# output module received with the expected utterances in their listener wording
# (LISTENER_WORDING, the program tests/listener_wording.cpp). The server is stopped by its
# process id at the end, also after a failure.

# shellcheck disable=SC2154,SC2034  # work, e2e_dir and glue belong to e2e_lib.sh
# shellcheck source=tests/speech_server.sh
source "$e2e_dir/speech_server.sh"
: "${LISTENER_WORDING:?the listener wording program}"

server=$work/server
dispatcher_cleanup() {
  stop_speech_server "$server" KILL
  e2e_cleanup
}
trap dispatcher_cleanup EXIT

start_listening() {  # [SECONDS [RATE]]: how long each message speaks, the listener's rate
  start_speech_server "$server" "$@" || give_up "cannot start the Speech Dispatcher server"
  export XDG_RUNTIME_DIR=$server/run
  unset SPEECHD_ADDRESS
  : >expected
  glue=
}

# The messages received so far, one a line: their rate, pitch, language and text.
received() { cat "$server/capture"; }
# Their texts alone, into received.words; the expected utterances' wording into expected.words.
received_texts() { cut -d ' ' -f 4- "$server/capture"; }
words_match() {
  "$LISTENER_WORDING" <expected >expected.words
  received_texts >received.words
  cmp -s expected.words received.words
}
show_transcripts() {
  echo "expected (listener wording):"
  sed 's/^/  /' expected.words
  echo "received by the output module:"
  sed 's/^/  /' "$server/capture"
}
heard() {  # WHAT, for the message
  if ! wait_until words_match; then
    show_transcripts
    give_up "the speech up to $1 is not as expected"
  fi
}
# After the program has ended: all it spoke has arrived once a mark that the test sends
# after it, as a message of the same priority through a client of its own, has arrived, so
# the whole capture is compared, not just a part.
heard_to_the_end() {  # WHAT
  printf 'end of the program\r\n' >>expected
  timeout "$quil_watchdog" spd-say -P message "end of the program" || give_up "cannot send the end mark to the server"
  heard "$1"
}
# One message received is the listener wording of these bytes.
spoke() {  # BYTES
  local words
  words=$(printf '%s\r\n' "$1" | "$LISTENER_WORDING")
  received_texts | grep -qxF -- "$words" || fail "no message \"$words\" was received"
}

# Messages received with this text, one "RATE PITCH LANGUAGE TEXT" a line.
received_as() { grep -F -x -- "$1" <(received_texts) >/dev/null; }
messages_of() { awk -v text="$1" '{ t = $0; sub(/^[^ ]+ [^ ]+ [^ ]+ /, "", t); if (t == text) print }' "$server/capture"; }
count_of() { messages_of "$1" | wc -l; }
rate_of_last() { messages_of "$1" | tail -n 1 | cut -d ' ' -f 1; }
at_least() { [ "$(count_of "$1")" -ge "$2" ]; }
arrived() {  # TEXT [COUNT]: waits for that many messages with the text
  wait_until at_least "$1" "${2:-1}" || {
    show_transcripts
    give_up "no message \"$1\" arrived"
  }
}

# What the synthesizer is given for a character typed at a prompt.
typed_echo() {  # CHARACTER
  case "$1" in
    .) echo point ;;
    -) echo minus ;;
    ' ') echo space ;;
    [a-z]) printf '%s\n' "$1" | tr '[:lower:]' '[:upper:]' ;;
    *) printf '%s\n' "$1" ;;
  esac
}
# A line typed at a prompt one character at a time, each character heard as it is typed
# before the next key (a key silences what is being said, the echo of the key before among
# it), then Return.
type_line() {  # TEXT
  local i c
  for ((i = 0; i < ${#1}; ++i)); do
    c=${1:i:1}
    x type -- "$c"
    printf '%s\r\n' "$(typed_echo "$c")" >>expected
    heard "the echo of the typed '$c'"
  done
  x key Return
}
