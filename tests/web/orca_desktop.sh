#!/usr/bin/env bash
# A private desktop with a real screen reader, for the browser tests: a virtual X server, a
# D-Bus session bus and an AT-SPI bus of its own, Orca at its default settings, and a Speech
# Dispatcher server (tests/speech_server.sh) whose output module writes each of Orca's
# utterances to a file instead of speaking it. Runs the command in it once Orca has said it is
# on, then stops all that it started, by their process ids.
#   orca_desktop.sh COMMAND [ARGUMENTS...]
# The command finds DISPLAY, DBUS_SESSION_BUS_ADDRESS and the accessibility variables set, and
# QUIL_ORCA_CAPTURE naming the file of utterances (lines "RATE PITCH LANGUAGE TEXT"; a text
# may go on over further lines).
# Orca does not start while another process named orca of the same user runs, and with
# --replace it would kill every one of them: the desktop runs in a PID namespace of its own,
# where no other Orca is seen and none can be reached, and Orca starts without --replace.
set -euo pipefail
here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
if [ -z "${QUIL_ORCA_NAMESPACE:-}" ]; then
  namespace=(unshare --pid --fork --mount-proc --kill-child=TERM)
  [ "$(id -u)" -eq 0 ] || namespace=(unshare --user --map-current-user --pid --fork --mount-proc --kill-child=TERM)
  if "${namespace[@]}" true 2>/dev/null; then
    QUIL_ORCA_NAMESPACE=1 exec "${namespace[@]}" bash "${BASH_SOURCE[0]}" "$@"
  fi
  if pgrep -u "$(id -u)" -x orca >/dev/null; then
    echo "orca_desktop: no PID namespace can be made here, and an Orca of this user runs: none is started beside it" >&2
    exit 1
  fi
fi
# shellcheck source=tests/wait_lib.sh
source "$here/../wait_lib.sh"
# shellcheck source=tests/speech_server.sh
source "$here/../speech_server.sh"

work=$(mktemp -d)
pids=()
# shellcheck disable=SC2317  # run by the trap
stop_all() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; --i)); do kill "${pids[i]}" 2>/dev/null || true; done
  stop_speech_server "$work"
  rm -rf "$work"
}
trap stop_all EXIT
trap 'exit 143' TERM INT  # as the first process of its namespace, the script has no default end
say_why() {  # what failed, then the logs of the parts
  echo "orca_desktop: $*" >&2
  tail -n 20 "$work"/*.log >&2 || true
  exit 1
}

# A home of its own: Orca and GSettings keep their settings there, and none are read from elsewhere.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_CACHE_HOME=$work/home/.cache XDG_RUNTIME_DIR=$work/run GSETTINGS_BACKEND=keyfile
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# The X server picks a free display and writes its number.
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
read -r -t "$quil_watchdog" -u "$display_fd" display || say_why "the X server did not start"
exec {display_fd}<&-
export DISPLAY=:$display
dbus-daemon --session --nofork --address="unix:path=$XDG_RUNTIME_DIR/bus" >"$work/dbus.log" 2>&1 &
pids+=($!)
export DBUS_SESSION_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/bus
# True when the bus's service answers a call of its: the session bus, then the AT-SPI bus.
# shellcheck disable=SC2317  # run by wait_until
answers() {  # SERVICE PATH METHOD
  dbus-send --session --print-reply --dest="$1" "$2" "$3" >/dev/null 2>&1
}
wait_until answers org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.GetId ||
  say_why "the session bus did not answer"
gsettings set org.gnome.desktop.interface toolkit-accessibility true
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/atspi.log" 2>&1 &
pids+=($!)
wait_until answers org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress || say_why "the AT-SPI bus did not answer"
export NO_AT_BRIDGE=0 GTK_MODULES=gail:atk-bridge ACCESSIBILITY_ENABLED=1

# Orca finds the server's socket in $XDG_RUNTIME_DIR/speech-dispatcher/, as speech_server.sh
# puts it for the folder $work.
start_speech_server "$work" || say_why "the speech server did not start"
export QUIL_ORCA_CAPTURE=$work/capture
orca --debug-file="$work/orca-debug.txt" >"$work/orca.log" 2>&1 &
orca_pid=$!
pids+=("$orca_pid")
wait_until grep -q "Screen reader on" "$QUIL_ORCA_CAPTURE" || say_why "Orca did not say it is on"

status=0
"$@" || status=$?
if [ $status -ne 0 ]; then
  # For the failure's cause: whether Orca and the speech server still run, and what Orca did last.
  kill -0 "$orca_pid" 2>/dev/null && echo "orca_desktop: Orca runs" >&2 || echo "orca_desktop: Orca has ended" >&2
  speech_server_running "$(cat "$work/pid")" && echo "orca_desktop: the speech server runs" >&2 ||
    echo "orca_desktop: the speech server has ended" >&2
  tail -n 40 "$work/orca-debug.txt" >&2 || true
fi
exit $status
