#!/usr/bin/env bash
# Runs a command in a virtual X server of its own: a 1024x768 screen, no window manager, no
# reset when its last client leaves. The server chooses a free display itself (-displayfd), so
# that servers started at the same time never share one; it ends with the command.
# Usage: xvfb.sh COMMAND [ARGUMENTS...]
set -euo pipefail
# shellcheck source=tests/wait_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/wait_lib.sh"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
mkfifo "$folder/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -noreset -nolisten tcp 3>"$folder/display" 2>"$folder/log" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$folder"' EXIT
# The server writes its display's number once it takes clients.
if ! read -r -t "$quil_watchdog" display <"$folder/display"; then
  echo "xvfb.sh: the X server did not start: $(cat "$folder/log")" >&2
  exit 1
fi
status=0
DISPLAY=:$display "$@" || status=$?
exit $status
