# shellcheck shell=bash
# The one bound of the tests' waits. A test waits for the event it needs (an utterance, a page,
# a window, a process, a socket, a file) by trying its check again and again; the watchdog,
# minutes long, only catches a hang, so that no expectation depends on the machine's speed.
# QUIL_WATCHDOG sets it in seconds.
quil_watchdog=${QUIL_WATCHDOG:-180}

# Runs the command until it succeeds; false once the watchdog has passed. A number before the
# command, a bound of its own from before there was one watchdog, is passed over.
wait_until() {  # COMMAND [ARGUMENTS...]
  if [[ ${1:-} =~ ^[0-9]+$ ]]; then shift; fi
  local deadline=$((SECONDS + quil_watchdog))
  until "$@"; do
    [ $SECONDS -lt "$deadline" ] || return 1
    sleep 0.05
  done
}
