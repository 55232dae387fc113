#!/usr/bin/env bash
# A real Speech Dispatcher server for the tests, private to one folder: its own runtime folder
# (so its socket is FOLDER/run/speech-dispatcher/speechd.sock, where the library looks when
# XDG_RUNTIME_DIR is FOLDER/run), its own configuration and logs, and an output module that
# appends each message to FOLDER/capture as one line "RATE PITCH LANGUAGE TEXT" instead of
# speaking it.
# As in the system's configuration, files FOLDER/conf/clients/*.conf written before the start
# hold settings for particular clients.
#
#   speech_server.sh start FOLDER [SECONDS [RATE]]
#                                             starts it and waits for its socket;
#                                             each message then "speaks" for SECONDS (0.05),
#                                             and a client's rate is RATE (0) until it sets one
#   speech_server.sh stop FOLDER [SIGNAL]     stops it by its process id (TERM, or SIGNAL:
#                                             KILL leaves its socket behind, as a crash does)
#
# Sourced instead, it defines start_speech_server and stop_speech_server with the same
# arguments. The server runs in a session of its own, so that stopping it also stops its
# output module.

# True while the process runs (a process ended but not yet reaped does not count).
speech_server_running() {  # PID
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null) && [[ $state != Z* ]]
}

# shellcheck source=tests/wait_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/wait_lib.sh"

# The server has made its socket, or has ended.
speech_server_up_or_gone() {  # SOCKET PID
  [ -S "$1" ] || ! speech_server_running "$2"
}

start_speech_server() {  # FOLDER [SECONDS [RATE]]
  local folder=$1 seconds=${2:-0.05} rate=${3:-0}
  local socket=$folder/run/speech-dispatcher/speechd.sock
  mkdir -p "$folder/conf/modules" "$folder/conf/clients" "$folder/run" "$folder/log"
  rm -f "$socket"  # left behind by a server killed before: the wait below is for the new one
  chmod 700 "$folder/run"
  : >"$folder/capture"
  # No sound server here, and the default output tries PulseAudio and aborts: libao is quiet.
  cat >"$folder/conf/speechd.conf" <<EOF
LogLevel 3
LogDir "$folder/log"
AudioOutputMethod "libao"
AddModule "capture" "sd_generic" "capture.conf"
DefaultModule capture
DefaultLanguage "en"
DefaultRate $rate
Include "clients/*.conf"
EOF
  # The module file's parser takes one level of backslashes: "\\n" reaches printf as "\n".
  # One message is one line: split only at a control character, which the listener wording
  # never holds, and at no length worth meeting. Texts reach the module as UTF-8; the module
  # writes them in Latin-1 unless the client sets a language (its own default), so the tests
  # keep to ASCII.
  cat >"$folder/conf/modules/capture.conf" <<EOF
GenericExecuteSynth "printf '%s %s %s %s\\\\n' \\'\$RATE\\' \\'\$PITCH\\' \\'\$LANGUAGE\\' \\'\$DATA\\' >> '$folder/capture'; sleep $seconds"
GenericLanguage "en" "en" "utf-8"
AddVoice "en" "MALE1" "en"
GenericRateForceInteger 1
GenericPitchForceInteger 1
GenericDelimiters "$(printf '\001')"
GenericMaxChunkLength 100000
EOF
  XDG_RUNTIME_DIR=$folder/run setsid speech-dispatcher -C "$folder/conf" -s -t 0 \
    >"$folder/log/server.out" 2>&1 </dev/null &
  echo $! >"$folder/pid"
  disown $!  # a test that sources this stops it by its id; the shell need not report its end
  wait_until speech_server_up_or_gone "$socket" "$(cat "$folder/pid")" && [ -S "$socket" ] && return 0
  echo "speech_server: no socket $socket; the server said:" >&2
  cat "$folder/log/server.out" >&2 || true
  stop_speech_server "$folder" KILL
  return 1
}

stop_speech_server() {  # FOLDER [SIGNAL]
  local folder=$1 signal=${2:-TERM} pid i
  [ -f "$folder/pid" ] || return 0
  pid=$(cat "$folder/pid")
  rm -f "$folder/pid"
  # The whole session of the server: the server and its output module, waited gone (the
  # module's last message may still be written to the folder), so that the folder can go.
  kill -"$signal" -- "-$pid" 2>/dev/null || return 0
  for ((i = 0; i < 100; ++i)); do
    speech_server_running "$pid" || pgrep -g "$pid" >/dev/null || return 0
    sleep 0.05
  done
  kill -KILL -- "-$pid" 2>/dev/null || true
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  case ${1:-} in
    start) start_speech_server "${@:2}" ;;
    stop) stop_speech_server "${@:2}" ;;
    *)
      echo "usage: $0 start FOLDER [SECONDS] | stop FOLDER [SIGNAL]" >&2
      exit 2
      ;;
  esac
fi
